// Each benchmark measures our layer and a plain baseline in the same run and
// reports both, with their ratio, as counters. Both sides are timed in the
// CPU time of the benchmark's thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <vector>

#include "engine/build_list.h"
#include "engine/world.h"
#include "testing/harness.h"

namespace {

class Idle : public engine::Component {
public:
    void onFrame() override { benchmark::ClobberMemory(); }
};

// A component with one scene field, for the changes a variant makes.
class Tuned : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Tuned>& type) { type.field("speed", &Tuned::speed); }
    float speed = 1;
};

class Waiting : public engine::Component {
public:
    engine::Routine wait() {
        for (;;) co_await engine::waitSeconds(1.0);
    }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void frame() = 0;
};
struct Plain : PlainBase {
    void frame() override { benchmark::ClobberMemory(); }
};

// The CPU time of this thread, in seconds: on a machine shared with other
// work it leaves out the time the thread waits for a core.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class F>
double secondsPerRun(F&& run, int repeats) {
    const double start = threadSeconds();
    for (int i = 0; i < repeats; ++i) run();
    return (threadSeconds() - start) / repeats;
}

nlohmann::json entitiesOf(int entities, const char* type, int first = 0) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = first; i < first + entities; ++i) {
        nlohmann::json entity = {{"name", "E" + std::to_string(i)}, {"position", {i, 0, 0}}};
        if (type) entity["components"] = nlohmann::json::array({{{"type", type}}});
        list.push_back(entity);
    }
    return list;
}

std::string sceneOf(int entities, const char* type) { return nlohmann::json{{"entities", entitiesOf(entities, type)}}.dump(); }

// 10,000 components with an empty per-frame step against a loop of virtual calls.
void FrameOf10000Components(benchmark::State& state) {
    constexpr int kCount = 10000;
    engine::testing::Harness h;
    h.world().types().add<Idle>("Idle");
    h.load(sceneOf(kCount, "Idle"));
    h.step();
    // The baseline visits the very same component objects, so both sides pay the same memory traffic.
    std::vector<engine::Component*> same;
    for (Idle* idle : h.world().findAll<Idle>()) same.push_back(idle);

    for (auto _ : state) h.world().step(1.0 / 60);
    const double ours = secondsPerRun([&] { h.world().step(1.0 / 60); }, 200);
    const double baseline = secondsPerRun([&] { for (engine::Component* c : same) c->onFrame(); }, 200);
    state.counters["frame_us"] = ours * 1e6;
    state.counters["virtual_loop_us"] = baseline * 1e6;
    state.counters["ratio"] = ours / baseline;
}
BENCHMARK(FrameOf10000Components)->Unit(benchmark::kMicrosecond);

// 10,000 routines each waiting one scaled second: the frame cost per live routine.
void FrameOf10000WaitingRoutines(benchmark::State& state) {
    constexpr int kCount = 10000;
    constexpr double kDelta = 1.0 / 1000;  // 300 frames stay well inside the one-second wait
    auto frameCost = [&](int routines) {
        engine::testing::Harness h;
        h.world().types().add<Waiting>("Waiting");
        h.load(sceneOf(1, "Waiting"));
        auto& owner = h.component<Waiting>("E0");
        for (int i = 0; i < routines; ++i) owner.startRoutine(owner.wait());
        h.step(1, kDelta);
        return secondsPerRun([&] { h.world().step(kDelta); }, 300);
    };
    std::vector<std::unique_ptr<PlainBase>> plain;
    for (int i = 0; i < kCount; ++i) plain.push_back(std::make_unique<Plain>());

    double withRoutines = 0;
    double without = 0;
    for (auto _ : state) {
        withRoutines = frameCost(kCount);
        without = frameCost(0);
    }
    const double virtualCall = secondsPerRun([&] { for (auto& p : plain) p->frame(); }, 300) / kCount;
    const double perRoutine = std::max(0.0, withRoutines - without) / kCount;
    state.counters["frame_with_routines_us"] = withRoutines * 1e6;
    state.counters["frame_without_us"] = without * 1e6;
    state.counters["ns_per_routine"] = perRoutine * 1e9;
    state.counters["ns_per_virtual_call"] = virtualCall * 1e9;
    state.counters["ratio"] = perRoutine / virtualCall;
}
BENCHMARK(FrameOf10000WaitingRoutines)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 2,000-entity scene file against nlohmann-json parsing the same text alone.
void LoadOf2000EntityScene(benchmark::State& state) {
    const std::string text = sceneOf(2000, "Idle");
    engine::testing::Harness h;
    h.world().types().add<Idle>("Idle");
    for (auto _ : state) h.world().loadSceneTextNow(text, "Big");
    // Alternate the two sides and keep each one's best round, so that a busy machine
    // slows neither side more than the other.
    double ours = 1e9;
    double parse = 1e9;
    for (int round = 0; round < 8; ++round) {
        ours = std::min(ours, secondsPerRun([&] { h.world().loadSceneTextNow(text, "Big"); }, 3));
        parse = std::min(parse, secondsPerRun([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }, 3));
    }
    state.counters["load_ms"] = ours * 1e3;
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["ratio"] = ours / parse;
}
BENCHMARK(LoadOf2000EntityScene)->Unit(benchmark::kMillisecond);

// The same 2,000 entities loaded from a scene that includes half of them as a
// piece, and from a variant of the whole scene that changes one field, each
// against the scene written out in one file and against the parse of every
// file the load reads. Every scene is loaded from its file, as the game loads
// them, so each side pays for reading what it reads. "extra" is what the piece
// or variant adds to the load of the written-out scene, as a share of the
// parse of its own file.
void LoadOfPieceAndVariant(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("dorka_bench_pieces_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const std::string& text) { std::ofstream(folder / name) << text; };
    nlohmann::json whole = entitiesOf(2000, "Tuned");
    const std::string written = nlohmann::json{{"entities", whole}}.dump();
    nlohmann::json first = entitiesOf(1000, "Tuned");
    first.push_back({{"include", "piece.json"}});
    const std::string withPiece = nlohmann::json{{"entities", first}}.dump();
    const std::string piece = nlohmann::json{{"entities", entitiesOf(1000, "Tuned", 1000)}}.dump();
    const std::string variant =
        R"({"variantOf": "whole.json", "changes": [{"path": "E7", "component": "Tuned", "set": {"speed": 2}}]})";
    whole[7]["components"][0]["speed"] = 2;
    const std::string changed = nlohmann::json{{"entities", whole}}.dump();
    write("whole.json", written);
    write("with_piece.json", withPiece);
    write("piece.json", piece);
    write("changed.json", changed);
    write("variant.json", variant);

    engine::testing::Harness h({.sceneFolder = folder});
    h.world().types().add<Tuned>("Tuned");
    engine::BuildList scenes;
    for (const char* name : {"whole", "with_piece", "changed", "variant"}) scenes.add(name, std::string(name) + ".json");
    h.world().setBuildList(std::move(scenes));
    const auto load = [&](const char* name) { return [&h, name] { h.world().loadSceneNow(name); }; };
    const auto parse = [](const std::string& text) { return [&text] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }; };
    const std::vector<std::function<void()>> sides = {load("whole"),  load("with_piece"), load("changed"), load("variant"),
                                                      parse(withPiece), parse(piece),      parse(written),  parse(variant)};
    std::vector<double> best(sides.size(), 1e9);
    for (auto _ : state) h.world().loadSceneNow("variant");
    for (int round = 0; round < 8; ++round)
        for (std::size_t i = 0; i < sides.size(); ++i) best[i] = std::min(best[i], secondsPerRun(sides[i], 3));
    std::filesystem::remove_all(folder);
    const double plain = best[0], included = best[1], changedOut = best[2], varied = best[3];
    const double parseMain = best[4], parsePiece = best[5], parseBase = best[6], parseVariant = best[7];
    state.counters["piece_load_ms"] = included * 1e3;
    state.counters["piece_ratio"] = included / (parseMain + parsePiece);
    state.counters["piece_extra"] = (included - plain) / parsePiece;
    state.counters["variant_load_ms"] = varied * 1e3;
    state.counters["variant_ratio"] = varied / (parseBase + parseVariant);
    state.counters["variant_extra"] = (varied - changedOut) / parseVariant;
    state.counters["variant_extra_of_base"] = (varied - changedOut) / parseBase;
}
BENCHMARK(LoadOfPieceAndVariant)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
