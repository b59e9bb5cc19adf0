// Each benchmark measures our layer and a plain baseline in the same run and
// reports both, with their ratio, as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/world.h"
#include "testing/harness.h"

namespace {

class Idle : public engine::Component {
public:
    void onFrame() override { benchmark::ClobberMemory(); }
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

template <class F>
double secondsPerRun(F&& run, int repeats) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

std::string sceneOf(int entities, const char* type) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < entities; ++i) {
        nlohmann::json entity = {{"name", "E" + std::to_string(i)}, {"position", {i, 0, 0}}};
        if (type) entity["components"] = nlohmann::json::array({{{"type", type}}});
        list.push_back(entity);
    }
    return nlohmann::json{{"entities", list}}.dump();
}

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

}  // namespace

BENCHMARK_MAIN();
