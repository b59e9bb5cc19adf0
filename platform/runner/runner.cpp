/*
 * Plays one headless session, from checking options to shutting the world down. play() first
 * settles the session length and reads the script and services configuration, then builds the
 * world, installs the systems and component types, connects the log output and starts the scene.
 * Fixed steps follow until the length is reached or the game asks to quit. Bad options and failed
 * setup return 2, a scene that does not load returns 1, and a finished session returns 0.
 */
#include "runner.h"

#include <chrono>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/device.h"
#include "engine/input_script.h"
#include "engine/json_limits.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/ad_event_record.h"
#include "services/remote_config.h"
#include "services/services_system.h"

namespace runner {

namespace {

std::optional<engine::Reachability> parseNetwork(const std::string& name) {
    if (name == "none") return engine::Reachability::NotReachable;
    if (name == "carrier") return engine::Reachability::ViaCarrier;
    if (name == "wifi") return engine::Reachability::ViaLocalNetwork;
    return std::nullopt;
}

// The number is padded to seven characters so that log lines align: 1.5 becomes "[   1.50s] ".
// Larger values widen the field instead of being cut.
std::string stamp(double seconds) {
    std::ostringstream text;
    text << '[' << std::fixed << std::setprecision(2) << std::setw(7) << seconds << "s] ";
    return text.str();
}

// An explicit length wins even if it ends before the script does. Otherwise a last event at 4.2 s
// gives 5.2 s, leaving a second to see its effect.
double playLength(const PlayOptions& options, const engine::ScriptedInput* script) {
    if (options.seconds > 0) return options.seconds;
    return script ? script->lastEventTime() + 1.0 : 10.0;
}

}  // namespace

int play(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    const auto network = parseNetwork(options.network);
    if (!network) {
        err << "dorka: --network takes none, carrier or wifi, not '" << options.network << "'\n";
        return 2;
    }
    // A session plays at least one frame a second, so that every length plays frames.
    if (!(options.framesPerSecond >= 1 && options.framesPerSecond <= 1000)) {
        err << "dorka: --fps takes a number from 1 to 1000\n";
        return 2;
    }
    // Asking for a value inside the range and negating the answer also rejects NaN, which fails
    // both comparisons.
    if (!(options.seconds >= 0 && options.seconds <= kLongestSession)) {
        err << "dorka: --seconds takes a number from 0 to " << engine::numberText(kLongestSession)
            << " (0: until a second after the script's last event)\n";
        return 2;
    }
    std::unique_ptr<engine::ScriptedInput> script;
    if (options.script) {
        try {
            script = std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::fromFile(*options.script));
        } catch (const engine::ScriptError& e) {
            err << "dorka: bad script: " << e.what() << '\n';
            return 2;
        }
    }

    const double length = playLength(options, script.get());
    // Only a script can lead here, since --seconds was limited above and the default is 10 s; that
    // is why `script` can be dereferenced without a test.
    if (length > kLongestSession) {
        err << "dorka: the script's last event at " << engine::numberText(script->lastEventTime()) << " s lies past the longest session ("
            << engine::numberText(kLongestSession) << " s); give --seconds to cut it\n";
        return 2;
    }
    if (const auto listFile = options.sceneFolder / "build.json"; !std::filesystem::exists(listFile)) {
        err << "dorka: no build list: " << listFile.string() << " does not exist\n";
        return 2;
    }
    engine::services::ServicesConfig servicesConfig;
    try {
        servicesConfig = options.services ? engine::services::ServicesConfig::fromFile(*options.services)
                                          : engine::services::ServicesConfig::embeddedDefault();
    } catch (const std::exception& e) {
        err << "dorka: bad services configuration: " << e.what() << '\n';
        return 2;
    }

    engine::WorldOptions worldOptions;
    worldOptions.sceneFolder = options.sceneFolder;
    worldOptions.dataFolder = options.dataFolder;
    worldOptions.seed = options.seed;
    worldOptions.echoLog = false;
    std::unique_ptr<engine::World> world;
    try {
        world = std::make_unique<engine::World>(worldOptions);
    } catch (const std::exception& e) {
        err << "dorka: " << e.what() << '\n';
        return 2;
    }
    // Attached before the systems are installed, so what they log during setup is printed too.
    // Debug lines go out without a level name.
    world->log().setListener([&out, &world](const engine::LogLine& line) {
        out << stamp(world->time().realTime) << (line.level == engine::LogLevel::Debug ? "" : std::string(engine::levelName(line.level)) + ": ")
            << line.text << '\n';
    });
    // The device values are in place before any system is installed or scene started, so code
    // running from there on finds the requested memory and network.
    world->device().setSystemMemoryMb(options.memoryMb);
    world->device().setReachability(*network);
    engine::installPhysics(*world);
    try {
        engine::installPresentation(*world, engine::PresentationOptions::forSceneFolder(options.sceneFolder));
    } catch (const std::exception& e) {
        err << "dorka: " << e.what() << '\n';
        return 2;
    }
    installGameTypes(*world);
    auto& services = engine::services::ServicesSystem::install(*world, servicesConfig).services();
    // The game's own remote-configuration notes are silent; the runner reports each completed fetch.
    const auto runnerToken = std::make_shared<int>(0);
    services.remoteConfig->addFetchCompletedHandler(
        [&world](const engine::services::FetchResponse& response) {
            world->log().debug(std::string("Remote configuration: fetch ") +
                               (response.status == engine::services::FetchStatus::Succeeded ? "completed" : "failed") +
                               ", values from " + std::string(engine::services::originName(response.origin)));
        },
        runnerToken);
    // Ad events are raised on the services' worker; print them from the main thread, in order.
    services.setAdEventObserver([&world](const engine::services::AdEventRecord& record) {
        // The text is formatted on the calling thread and moved into the task, so the task holds
        // no reference to the record once the observer has returned.
        world->mainThread().post([&world, line = engine::services::formatAdEvent(record)] { world->log().debug("Ad: " + line); });
    });

    if (script) {
        script->logNotesTo(world->log());
        // Ownership passes to the world here and `script` becomes null; the session length was
        // worked out earlier for that reason.
        world->setInputSource(std::move(script));
    }
    // Must come before startAt: the failure message below dereferences the first build list entry
    // when no scene was named.
    if (!world->buildList().at(0)) {
        err << "dorka: the build list in " << options.sceneFolder << " names no scene\n";
        return 2;
    }
    // Another scene than the first starts with the first scene's long-lived services in place.
    if (!world->startAt(options.scene)) {
        const std::string& first = options.scene.empty() ? world->buildList().at(0)->name : options.scene;
        err << "dorka: the scene '" << first << "' did not load (see the log above)\n";
        return 1;
    }

    const double delta = 1.0 / options.framesPerSecond;
    const auto started = std::chrono::steady_clock::now();
    // The half step rounds the length to the nearest frame and absorbs rounding in the summed
    // time. At 60 frames a second, 1.02 s is 61.2 frames and plays 61; a sum just under 10 s does
    // not add a 601st frame to a 10 s session.
    while (world->time().realTime + delta / 2 < length && !world->quitRequested()) {
        world->step(delta);
        // The wake-up time is counted from the session's start rather than from the previous
        // frame, so one late frame does not delay those after it; a time already past returns at
        // once.
        if (options.realtime)
            std::this_thread::sleep_until(started + std::chrono::duration<double>(world->time().realTime));
    }
    world->log().debug("Session over after " + std::to_string(world->time().frame) + " frames");
    world->shutdown();
    // Detached only after shutdown, so lines logged while the world closes still reach `out`.
    world->log().setListener(nullptr);
    return 0;
}

}  // namespace runner
