/*
 * Answers Java-style calls from memory instead of a device. A call is first turned into a line of
 * text, then passed through check(), which throws if the controls script a failure for it, and
 * only then matched against the few classes and methods known here. The outcome is logged either
 * way, and a refusal throws BridgeError after its line is logged. The log, the controls, the
 * watchdog flags and the handle count live in one Record, which the bridge shares with the handles
 * it gives out and which one mutex guards.
 */
#include "services/internal/stand_in_android_bridge.h"

namespace engine::services {

namespace {

constexpr std::string_view kActivityClass = "android.app.Activity";
constexpr std::string_view kIntentClass = "android.content.Intent";
constexpr std::string_view kWatchdogClass = "ANRSupervisor";
constexpr std::string_view kWifiSettingsAction = "android.settings.WIFI_SETTINGS";

}  // namespace

// Owned jointly by the bridge and its handles, so a handle that outlives the bridge can still lock
// the mutex and log its release.
struct StandInAndroidBridge::Record {
    mutable std::mutex mutex;
    AndroidControls controls;
    std::vector<std::string> calls;
    int wifiSettingsOpened = 0;
    bool watchdogCreated = false;
    bool watchdogStarted = false;
    // Objects and classes are counted together: one activity and one found class make 2.
    int liveHandles = 0;

    // Takes the mutex itself, and the mutex is not recursive. Code that already holds it must push
    // to calls directly, or it would deadlock.
    void add(std::string line) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(line));
    }
};

namespace {

using Record = StandInAndroidBridge::Record;

// Handle for an activity or an intent. It adds itself to the live count when built and takes
// itself off when destroyed, so the count follows the last shared_ptr to it. The action is empty
// for an activity and for an intent made without arguments.
class StandInObject final : public AndroidObject {
public:
    StandInObject(std::shared_ptr<Record> record, std::string className, std::string action)
        : record_(std::move(record)), className_(std::move(className)), action_(std::move(action)) {
        // Goes through the member, because the parameter of nearly the same name has already been
        // moved from.
        std::lock_guard lock(record_->mutex);
        ++record_->liveHandles;
    }
    ~StandInObject() override {
        std::lock_guard lock(record_->mutex);
        --record_->liveHandles;
        // Pushed directly because the lock is held here; add() would try to take it a second time.
        record_->calls.push_back("release " + className_);
    }
    std::string_view className() const override { return className_; }
    const std::string& action() const { return action_; }

private:
    std::shared_ptr<Record> record_;
    std::string className_;
    std::string action_;
};

// Handle for a class, counted like an object. Its release line has the extra word "class", which
// tells the two kinds apart in the log.
class StandInClass final : public AndroidClass {
public:
    StandInClass(std::shared_ptr<Record> record, std::string name) : record_(std::move(record)), name_(std::move(name)) {
        std::lock_guard lock(record_->mutex);
        ++record_->liveHandles;
    }
    ~StandInClass() override {
        std::lock_guard lock(record_->mutex);
        --record_->liveHandles;
        record_->calls.push_back("release class " + name_);
    }
    std::string_view name() const override { return name_; }

private:
    std::shared_ptr<Record> record_;
    std::string name_;
};

std::string describe(const AndroidArgument& argument) {
    if (const auto* text = std::get_if<std::string>(&argument)) return "\"" + *text + "\"";
    const auto& object = std::get<std::shared_ptr<AndroidObject>>(argument);
    if (!object) return "null";
    std::string line(object->className());
    // The cast lets an object of some other AndroidObject implementation through with its class
    // name alone, since only handles made here carry an action.
    if (const auto* ours = dynamic_cast<const StandInObject*>(object.get()); ours && !ours->action().empty())
        line += " \"" + ours->action() + "\"";
    return line;
}

// No arguments give "()"; the text a and a null object give ("a", null).
std::string describe(const std::vector<AndroidArgument>& arguments) {
    std::string line = "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ", ";
        line += describe(arguments[i]);
    }
    return line + ")";
}

const StandInObject* intentIn(const std::vector<AndroidArgument>& arguments) {
    if (arguments.size() != 1) return nullptr;
    const auto* object = std::get_if<std::shared_ptr<AndroidObject>>(&arguments.front());
    if (!object || !*object) return nullptr;
    const auto* ours = dynamic_cast<const StandInObject*>(object->get());
    return ours && ours->className() == kIntentClass ? ours : nullptr;
}

}  // namespace

StandInAndroidBridge::StandInAndroidBridge(AndroidControls controls) : record_(std::make_shared<Record>()) {
    // Needs no lock, as no handle or other thread can have the record yet.
    record_->controls = std::move(controls);
}

void StandInAndroidBridge::record(const std::string& line) { record_->add(line); }

// Throws if the runtime is off or a failure is scripted for the subject; the runtime is looked at
// first. After failOn("startActivity", "denied"), a startActivity call logs its line with "
// failed: denied" and throws BridgeError("denied"). An empty message counts as no failure.
void StandInAndroidBridge::check(std::string_view subject, const std::string& line) {
    // The message is copied out under the lock and used after it is released, because record()
    // locks the same mutex.
    std::string failure;
    {
        std::lock_guard lock(record_->mutex);
        if (!record_->controls.runtimeAvailable) {
            failure = "no Android runtime";
        } else {
            const auto found = record_->controls.failures.find(std::string(subject));
            if (found != record_->controls.failures.end()) failure = found->second;
        }
    }
    if (failure.empty()) return;
    record(line + " failed: " + failure);
    throw BridgeError(failure);
}

// Makes a new handle on each call, so two calls add two to the live count even though both stand
// for the same activity.
std::shared_ptr<AndroidObject> StandInAndroidBridge::currentActivity() {
    const std::string line = "currentActivity";
    check("currentActivity", line);
    record(line);
    return std::make_shared<StandInObject>(record_, std::string(kActivityClass), "");
}

// Only the intent class can be built, with no argument or with a single text that becomes its
// action.
std::shared_ptr<AndroidObject> StandInAndroidBridge::newObject(std::string_view className,
                                                               const std::vector<AndroidArgument>& arguments) {
    const std::string line = "new " + std::string(className) + describe(arguments);
    // Comes before the class lookup, so a scripted failure wins over "class not found".
    check(className, line);
    if (className != kIntentClass) {
        record(line + " failed: class not found");
        throw BridgeError("class not found: " + std::string(className));
    }
    std::string action;
    if (!arguments.empty()) {
        const auto* text = std::get_if<std::string>(&arguments.front());
        if (arguments.size() != 1 || !text) {
            record(line + " failed: no such constructor");
            throw BridgeError("no constructor of " + std::string(className) + " takes " + describe(arguments));
        }
        action = *text;
    }
    record(line);
    return std::make_shared<StandInObject>(record_, std::string(className), action);
}

// The failure subject is the bare method name, without its class. The log shortens the activity
// class to "activity", as in activity.startActivity(...).
void StandInAndroidBridge::callMethod(const AndroidObject& target, std::string_view method,
                                      const std::vector<AndroidArgument>& arguments) {
    const std::string holder = target.className() == kActivityClass ? "activity" : std::string(target.className());
    const std::string line = holder + "." + std::string(method) + describe(arguments);
    check(method, line);
    const StandInObject* intent = intentIn(arguments);
    if (target.className() != kActivityClass || method != "startActivity" || intent == nullptr) {
        record(line + " failed: no such method");
        throw BridgeError("no method " + std::string(method) + describe(arguments) + " on " +
                          std::string(target.className()));
    }
    record(line);
    // Intents with another action also succeed, but are not counted. The lock is taken only now
    // because record() has to take and release it first.
    if (intent->action() == kWifiSettingsAction) {
        std::lock_guard lock(record_->mutex);
        ++record_->wifiSettingsOpened;
    }
}

// The subject is the class name, the same key newObject uses, so one scripted failure for the
// intent class stops both. The activity class is not found here; its handle comes from
// currentActivity.
std::shared_ptr<AndroidClass> StandInAndroidBridge::findClass(std::string_view className) {
    const std::string line = "findClass " + std::string(className);
    check(className, line);
    if (className != kWatchdogClass && className != kIntentClass) {
        record(line + " failed: class not found");
        throw BridgeError("class not found: " + std::string(className));
    }
    record(line);
    return std::make_shared<StandInClass>(record_, std::string(className));
}

void StandInAndroidBridge::callStatic(const AndroidClass& target, std::string_view method,
                                      const std::vector<AndroidArgument>& arguments) {
    const std::string line = std::string(target.name()) + "." + std::string(method) + describe(arguments);
    // A failure may be scripted for the class or for the method. The class is asked first, so its
    // message is the one thrown if both are set.
    check(target.name(), line);
    check(method, line);
    // The static methods take no arguments, so a known name called with one is still refused.
    const bool known = target.name() == kWatchdogClass && arguments.empty() &&
                       (method == "create" || method == "start" || method == "stop" ||
                        method == "generateANROnMainThreadTEST");
    if (!known) {
        record(line + " failed: no such method");
        throw BridgeError("no static method " + std::string(method) + describe(arguments) + " on " +
                          std::string(target.name()));
    }
    {
        // One lock spans the created test, the flag changes and the log line, so observers see
        // them change together. Lines are pushed directly for that reason.
        std::lock_guard lock(record_->mutex);
        if (method == "start" && !record_->watchdogCreated) {
            record_->calls.push_back(line + " failed: the watchdog was not created");
            throw BridgeError("ANRSupervisor.start: the watchdog was not created");
        }
        if (method == "create") record_->watchdogCreated = true;
        if (method == "start") record_->watchdogStarted = true;
        // Leaves watchdogCreated set, so start works again after stop without another create.
        if (method == "stop") record_->watchdogStarted = false;
        record_->calls.push_back(line);
    }
}

// The subject is "currentActivity", a class name or a method name. The failure applies to each
// matching call until clearFailures, and a second message for the same subject replaces the first.
void StandInAndroidBridge::failOn(const std::string& subject, const std::string& message) {
    std::lock_guard lock(record_->mutex);
    record_->controls.failures[subject] = message;
}

// Leaves the runtime switch as it is; only setRuntimeAvailable changes that.
void StandInAndroidBridge::clearFailures() {
    std::lock_guard lock(record_->mutex);
    record_->controls.failures.clear();
}

void StandInAndroidBridge::setRuntimeAvailable(bool available) {
    std::lock_guard lock(record_->mutex);
    record_->controls.runtimeAvailable = available;
}

// Returns a copy, so later calls and releases do not alter what the caller holds.
std::vector<std::string> StandInAndroidBridge::calls() const {
    std::lock_guard lock(record_->mutex);
    return record_->calls;
}

int StandInAndroidBridge::wifiSettingsOpened() const {
    std::lock_guard lock(record_->mutex);
    return record_->wifiSettingsOpened;
}

bool StandInAndroidBridge::watchdogCreated() const {
    std::lock_guard lock(record_->mutex);
    return record_->watchdogCreated;
}

bool StandInAndroidBridge::watchdogStarted() const {
    std::lock_guard lock(record_->mutex);
    return record_->watchdogStarted;
}

int StandInAndroidBridge::liveHandles() const {
    std::lock_guard lock(record_->mutex);
    return record_->liveHandles;
}

}  // namespace engine::services
