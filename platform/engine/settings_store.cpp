/*
 * Fills a typed map from a JSON file when the store is constructed, answers reads and writes from
 * that map, and turns the whole map back into JSON on a save. load() parses into a local map and
 * hands it over only when every entry has passed; on a problem, setAside() renames the file and
 * the map stays empty. If that rename fails, saveBlocked_ makes each later save() refuse. save()
 * keeps the text it wrote in written_, which saveIfChanged() compares with a fresh serialise().
 */
#include "settings_store.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json_limits.h"
#include "engine/whole_file.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// serialise() writes this number and readDocument() demands it, so raising it makes files written
// before the change count as unusable: they are moved aside and the settings start empty.
constexpr int fileFormat = 1;
// Each stored value is an object whose one member is named by its kind, as in {"volume": {"float":
// 0.5}}. Reader and writer share these names, so renaming a kind makes existing files that use it
// unreadable.
constexpr std::string_view intKind = "int";
constexpr std::string_view floatKind = "float";
constexpr std::string_view stringKind = "string";

// Keys come from the file: cut, so that a long one cannot flood the log.
std::string inQuotes(std::string_view text) { return "\"" + quoteText(text) + "\""; }

std::string systemError() { return std::strerror(errno); }

// --- Reading ---------------------------------------------------------------

using Values = std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>>;

// Floats that JSON has no number for are written as these texts.
std::optional<float> nonFiniteFromText(std::string_view text) {
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

// The float a double rounds to; nothing when it would round to infinity. The
// short decimal form of the largest float (3.4028235e+38) lies just above it.
std::optional<float> nearestFloat(double number) {
    constexpr double largest = std::numeric_limits<float>::max();
    // The largest float is 2^128 - 2^104 and its neighbours are 2^104 apart, so the halfway point
    // is 2^128 - 2^103. Exactly there the tie rounds to even, which is infinity, hence >= below.
    const double overflow = largest + std::ldexp(1.0, 103);  // halfway to the next power of two
    if (std::fabs(number) >= overflow) return std::nullopt;
    // A double beyond the largest float must not reach the plain cast, which is undefined for it;
    // 3.4028235e+38 is clamped to the largest float here.
    if (std::fabs(number) > largest) return static_cast<float>(std::copysign(largest, number));
    return static_cast<float>(number);
}

bool fitsInt32(const json& value) {
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // The parser stores non-negative whole numbers as unsigned. Read as int64,
    // 18446744073709551615 would turn into -1 and pass the range test, so these are compared
    // unsigned.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    const auto number = value.get<std::int64_t>();
    return number >= low && number <= high;
}

// Each reader returns an empty text on success, else what is wrong.
std::string readInt(const std::string& key, const json& value, Values& out) {
    if (!value.is_number_integer()) return "key " + inQuotes(key) + ": an int value must be a whole number";
    if (!fitsInt32(value)) return "key " + inQuotes(key) + ": int value out of the 32-bit range";
    out.emplace(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
    return {};
}

std::string readFloat(const std::string& key, const json& value, Values& out) {
    if (value.is_string()) {
        const auto special = nonFiniteFromText(value.get_ref<const std::string&>());
        if (!special) return "key " + inQuotes(key) + ": float value " + quoteJson(value) + " is not a number";
        out.emplace(key, *special);
        return {};
    }
    if (!value.is_number()) return "key " + inQuotes(key) + ": a float value must be a number";
    const auto number = nearestFloat(value.get<double>());
    if (!number) return "key " + inQuotes(key) + ": float value out of range";
    out.emplace(key, *number);
    return {};
}

std::string readString(const std::string& key, const json& value, Values& out) {
    if (!value.is_string()) return "key " + inQuotes(key) + ": a string value must be a JSON string";
    out.emplace(key, value.get<std::string>());
    return {};
}

std::string readEntry(const std::string& key, const json& entry, Values& out) {
    if (!entry.is_object() || entry.size() != 1)
        return "key " + inQuotes(key) + ": expected an object with one member naming the kind (int, float or string)";
    const auto member = entry.begin();
    const std::string& kind = member.key();
    const json& value = member.value();
    if (kind == intKind) return readInt(key, value, out);
    if (kind == floatKind) return readFloat(key, value, out);
    if (kind == stringKind) return readString(key, value, out);
    return "key " + inQuotes(key) + ": value of unknown kind " + inQuotes(kind);
}

// Stops at the first bad entry and may leave earlier ones in out, so the caller must discard out
// on a problem. Top-level members other than "format" and "settings" are ignored and vanish with
// the next save.
std::string readDocument(const json& document, Values& out) {
    if (!document.is_object()) return "the top level must be an object";
    const auto format = document.find("format");
    if (format == document.end() || !format->is_number_integer() || format->get<std::int64_t>() != fileFormat)
        return "field \"format\" must be " + std::to_string(fileFormat);
    const auto settings = document.find("settings");
    if (settings == document.end() || !settings->is_object()) return "field \"settings\" must be an object";
    for (const auto& [key, entry] : settings->items())
        if (auto problem = readEntry(key, entry, out); !problem.empty()) return problem;
    return {};
}

// --- Writing ---------------------------------------------------------------

// The nearest JSON number that reads back as exactly this float, preferring the
// short decimal form (0.1 rather than 0.10000000149011612).
json floatToJson(float value) {
    // The JSON library would write a non-finite number as null, which readFloat() refuses, making
    // the whole file unusable at the next start.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    double shortForm = 0.0;
    std::from_chars(text, result.ptr, shortForm);  // not strtod: that one follows the locale
    // Rounds with nearestFloat() just as readFloat() will, so equality proves the round trip.
    // Passing through a double rounds twice and can miss the float; then the widened value is
    // written, which is exact.
    return nearestFloat(shortForm) == value ? shortForm : static_cast<double>(value);
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace

// load() runs in the constructor, so creating a store can already log and rename the file. The log
// is held by reference and must outlive the store; a null clock is replaced by the system clock,
// because asideName() needs one.
SettingsStore::SettingsStore(fs::path file, Log& log, std::shared_ptr<const WallClock> clock)
    : file_(std::move(file)), log_(log), clock_(clock ? std::move(clock) : std::make_shared<SystemWallClock>()) {
    load();
}

fs::path SettingsStore::defaultDataDir() {
    if (auto own = environment("DORKA_DATA_DIR")) return *own;
    // A relative XDG_DATA_HOME is skipped in favour of HOME, while DORKA_DATA_DIR is taken as it
    // is, relative or not.
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / "dorka";
    if (auto home = environment("HOME")) return fs::path(*home) / ".local" / "share" / "dorka";
    return "dorka-data";
}

void SettingsStore::load() {
    std::error_code error;
    const auto status = fs::status(file_, error);
    // The two excepted errors mean that there is no file, for instance because a parent in the
    // path is itself a file. Others, such as a denied permission, leave open whether settings
    // exist, so saving is blocked.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
        saveBlocked_ = true;
        log_.error("SettingsStore: cannot look at the settings file " + file_.string() + " (" + error.message() +
                   "); starting with defaults and never saving over it in this run");
        return;
    }
    if (!fs::exists(status)) return;  // a first run: nothing stored yet
    if (!fs::is_regular_file(status)) return setAside("it is not a regular file");

    std::ifstream in(file_, std::ios::binary);
    if (!in) return setAside("it cannot be opened: " + systemError());
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return setAside("it cannot be read: " + systemError());

    if (const auto problem = nestingProblem(text.str())) return setAside("it " + *problem);
    json document;
    try {
        document = json::parse(text.str());
    } catch (const json::exception& parseError) {
        return setAside(std::string("it is not valid JSON: ") + jsonErrorText(parseError));
    }
    Values loaded;
    if (auto problem = readDocument(document, loaded); !problem.empty()) return setAside(problem);
    values_ = std::move(loaded);
}

fs::path SettingsStore::asideName() const {
    const std::string base = file_.string() + ".corrupt-" + compactUtcStamp(clock_->utcNow());
    fs::path candidate = base;
    std::error_code error;
    // symlink_status does not follow links, so even a dangling one counts as taken. Taken names
    // must be skipped because the rename could replace what is there: base is tried first, then
    // base-1, base-2 and so on.
    for (int counter = 1; fs::exists(fs::symlink_status(candidate, error)); ++counter)
        candidate = base + "-" + std::to_string(counter);
    return candidate;
}

void SettingsStore::setAside(const std::string& problem) {
    const fs::path aside = asideName();
    std::error_code error;
    fs::rename(file_, aside, error);
    if (error) {
        saveBlocked_ = true;
        log_.error("SettingsStore: the settings file " + file_.string() + " is unusable (" + problem +
                   ") and could not be moved aside (" + error.message() +
                   "); starting with defaults and never saving over it in this run");
        return;
    }
    log_.error("SettingsStore: the settings file " + file_.string() + " is unusable (" + problem +
               "); moved aside to " + aside.string() + "; starting with defaults");
}

template <typename T>
const T* SettingsStore::find(std::string_view key) const {
    // A missing key and a value of another kind both give null, which is how the getters fall back
    // in both cases. The pointer goes stale when the key is removed or gets another kind, so the
    // getters copy the value at once.
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

bool SettingsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::remove(std::string_view key) {
    if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

void SettingsStore::deleteAll() { values_.clear(); }

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
    const auto* value = find<std::int32_t>(key);
    return value ? *value : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    const auto* value = find<float>(key);
    return value ? *value : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto* value = find<std::string>(key);
    return value ? *value : std::string(fallback);
}

// Keys and texts must be valid UTF-8 to be written as JSON; anything else is
// refused here, where the caller is known, rather than failing every later save.
bool SettingsStore::acceptable(std::string_view key, const std::string* text) const {
    try {
        (void)json(key).dump();
        if (text != nullptr) (void)json(*text).dump();
        return true;
    } catch (const json::exception&) {
        log_.error("SettingsStore: refused to store under a key or text that is not valid UTF-8");
        return false;
    }
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) {
    if (acceptable(key, nullptr)) values_.insert_or_assign(std::string(key), value);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    if (acceptable(key, nullptr)) values_.insert_or_assign(std::string(key), value);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    std::string text(value);
    if (acceptable(key, &text)) values_.insert_or_assign(std::string(key), std::move(text));
}

std::string SettingsStore::serialise() const {
    // Starts as an object because a default json is null: an empty store must write {} here, or
    // readDocument() would refuse the file.
    json settings = json::object();
    // The map and the JSON object both keep keys sorted, so equal values give equal text in
    // whatever order they were set; saveIfChanged() relies on that.
    for (const auto& [key, value] : values_) {
        if (const auto* whole = std::get_if<std::int32_t>(&value)) settings[key] = {{intKind, *whole}};
        else if (const auto* number = std::get_if<float>(&value)) settings[key] = {{floatKind, floatToJson(*number)}};
        else settings[key] = {{stringKind, std::get<std::string>(value)}};
    }
    const json document = {{"format", fileFormat}, {"settings", std::move(settings)}};
    return document.dump(2) + "\n";
}

bool SettingsStore::save() {
    if (saveBlocked_) {
        log_.error("SettingsStore: not saving over the unusable settings file " + file_.string() +
                   " that could not be moved aside");
        return false;
    }
    std::string text = serialise();
    if (const auto failure = replaceWholeFile(file_, text); !failure.empty()) {
        log_.error("SettingsStore: could not save the settings to " + file_.string() + ": " + failure);
        return false;
    }
    // Set after success only: a failed save keeps the earlier text, so the new values still count
    // as unsaved.
    written_ = std::move(text);
    return true;
}

bool SettingsStore::saveIfChanged() {
    std::error_code error;
    // written_ is empty until the first successful save, so a freshly loaded store writes once
    // even with nothing changed. The file is checked for presence, not content: an edit made
    // outside the store goes unnoticed here.
    if (written_ && !saveBlocked_ && fs::is_regular_file(file_, error) && *written_ == serialise()) return true;
    return save();
}

fs::path SettingsStore::dataFolder() const {
    // A bare file name has an empty parent path, which create_directories cannot create, so the
    // current folder is named explicitly.
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) log_.error("SettingsStore: cannot create the data folder " + folder.string() + ": " + error.message());
    return folder;
}

}  // namespace engine
