// One frame of the presentation step with 1,000 running tweens and 1,000
// playing clip players, against a plain loop that makes one virtual call per
// element (2,000 calls) doing the least a per-frame hook would: add the frame
// time to a clock. Both sides and their ratio are printed as counters.
//
// Two baselines: compact objects that sit side by side in memory (the best
// case for a virtual call), and components attached to entities of a world,
// called through their per-frame step as the world's step list calls them
// (what one component per tween or clip player would cost). The ratio is
// given against each.
//
// Clip players cost nothing in frames where none of their events falls due
// (their time is a function of the frame clock); the "with events" runs give
// every player an animation event once per loop of its clip (1 s or 2 s), so
// that players are visited in the frames where an event fires (about 12 a
// frame on average, all 1,000 at once in some frames).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"
#include "presentation/tween_service.h"
#include "testing/harness.h"

namespace {

constexpr int kTweens = 1000;
constexpr int kPlayers = 1000;

class Element {
public:
    virtual ~Element() = default;
    virtual void advance(float delta) = 0;
};

class Clock final : public Element {
public:
    void advance(float delta) override { time_ += delta; }
    float time() const { return time_; }

private:
    float time_ = 0;
};

// A component whose per-frame step only moves its own clock.
class Ticker : public engine::Component {
public:
    float time = 0;
    void onFrame() override { time += 1.0f / 60.0f; }
};

// One Ticker on each of 2,000 entities, made the way scene components are.
struct Tickers {
    engine::testing::Harness harness;
    std::vector<engine::Component*> steps;
    Tickers() {
        for (int i = 0; i < kTweens + kPlayers; ++i)
            steps.push_back(harness.world().createEntity("E" + std::to_string(i)).addComponent<Ticker>());
    }
};

// The target of the bench's animation events.
class Counter : public engine::Component {
public:
    int ticks = 0;
    static void describe(engine::TypeBuilder<Counter>& type) { type.method("Tick", &Counter::Tick); }
    void Tick() { ++ticks; }
};

struct Scene {
    engine::testing::Harness harness;
    engine::PresentationSystem* system = nullptr;

    explicit Scene(bool withEvents = false, bool withElements = true) {
        system = &engine::installPresentation(harness.world());
        system->setObserving(false);
        system->resources().loadText(R"({"animationClips": {"Walk": {"length": 1.0, "wrap": "Loop"}, "Idle": {"length": 2.0, "wrap": "Loop"}}})",
                                     "bench.json");
        auto& world = harness.world();
        for (int i = 0; withElements && i < kTweens; ++i) {
            auto& e = world.createEntity("T" + std::to_string(i));
            system->tweens().moveLocal(e.transform(), {1, 2, 3}, 1.5f).setLoops(-1, engine::LoopType::Yoyo);
        }
        world.types().add<Counter>("Counter");
        auto* counter = world.createEntity("Counter").addComponent<Counter>();
        for (int i = 0; withElements && i < kPlayers; ++i) {
            auto& e = world.createEntity("P" + std::to_string(i));
            auto* player = e.addComponent<engine::ClipPlayer>();
            if (withEvents) {
                engine::ClipEvent event;
                event.clip = i % 2 ? "Walk" : "Idle";
                event.time = 0.5f;
                event.call = {counter, counter->type().method("Tick"), {}};
                player->events.push_back(event);
            }
            player->addClip(system->resources().animationClip("Walk"));
            player->addClip(system->resources().animationClip("Idle"));
            player->play(i % 2 ? "Walk" : "Idle");
        }
        harness.step(1);
    }
};

void BM_PresentationFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.system->frameStep();
    benchmark::DoNotOptimize(scene.system->tweens().activeCount());
    state.counters["elements"] = kTweens + kPlayers;
    state.counters["scheduled_players"] = static_cast<double>(scene.system->advancingClipPlayers());
    state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * (kTweens + kPlayers),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VirtualCallPerElement(benchmark::State& state) {
    std::vector<std::unique_ptr<Element>> elements;
    for (int i = 0; i < kTweens + kPlayers; ++i) elements.push_back(std::make_unique<Clock>());
    for (auto _ : state)
        for (auto& e : elements) e->advance(1.0f / 60.0f);
    benchmark::DoNotOptimize(static_cast<Clock&>(*elements.front()).time());
    state.counters["elements"] = kTweens + kPlayers;
    state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * (kTweens + kPlayers),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs both sides in one run and reports the ratio (target: at most 3). The
// presentation side is a world frame with the elements less the same frame of
// a world without them, so that the clocks move as in the game.
void ratio(benchmark::State& state, bool withEvents) {
    Scene scene(withEvents);
    Scene empty(withEvents, false);
    Tickers tickers;
    std::vector<std::unique_ptr<Element>> elements;
    for (int i = 0; i < kTweens + kPlayers; ++i) elements.push_back(std::make_unique<Clock>());
    constexpr int kFrames = 200;
    double withSeconds = 0;
    double withoutSeconds = 0;
    double compactSeconds = 0;
    double componentSeconds = 0;
    using Steady = std::chrono::steady_clock;
    const auto seconds = [](Steady::time_point from, Steady::time_point to) { return std::chrono::duration<double>(to - from).count(); };
    double visits = 0;
    for (auto _ : state) {
        const auto a = Steady::now();
        for (int f = 0; f < kFrames; ++f) {
            scene.harness.world().step(1.0 / 60.0);
            visits += static_cast<double>(scene.system->visitedClipPlayers());
        }
        const auto b = Steady::now();
        for (int f = 0; f < kFrames; ++f) empty.harness.world().step(1.0 / 60.0);
        const auto c = Steady::now();
        for (int f = 0; f < kFrames; ++f)
            for (auto& e : elements) e->advance(1.0f / 60.0f);
        benchmark::ClobberMemory();
        const auto d = Steady::now();
        for (int f = 0; f < kFrames; ++f)
            for (engine::Component* t : tickers.steps) t->onFrame();
        benchmark::ClobberMemory();
        const auto e = Steady::now();
        withSeconds += seconds(a, b);
        withoutSeconds += seconds(b, c);
        compactSeconds += seconds(c, d);
        componentSeconds += seconds(d, e);
    }
    benchmark::DoNotOptimize(static_cast<Clock&>(*elements.front()).time());
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    const double presentation = std::max(0.0, withSeconds - withoutSeconds);
    state.counters["scheduled_players"] = static_cast<double>(scene.system->advancingClipPlayers());
    state.counters["visits_per_frame"] = visits / frames;
    state.counters["presentation_us"] = presentation / frames * 1e6;
    state.counters["component_calls_us"] = componentSeconds / frames * 1e6;
    state.counters["compact_calls_us"] = compactSeconds / frames * 1e6;
    state.counters["ratio"] = componentSeconds > 0 ? presentation / componentSeconds : 0;
    state.counters["ratio_compact"] = compactSeconds > 0 ? presentation / compactSeconds : 0;
}

void BM_Ratio(benchmark::State& state) { ratio(state, false); }
void BM_RatioWithEvents(benchmark::State& state) { ratio(state, true); }

}  // namespace

BENCHMARK(BM_PresentationFrame);
BENCHMARK(BM_VirtualCallPerElement);
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatioWithEvents)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
