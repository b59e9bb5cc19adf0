/*
 * Checks that an entity can be destroyed by an event of its own clip player while other
 * presentation work on it is pending. The clip event calls a component that destroys the entity,
 * and the test then steps on past the times at which further calls would have come. Nothing may be
 * called, and no tween or clip player may stay active.
 */
#include "presentation/audio_source.h"
#include "presentation/clip_player.h"
#include "presentation/timeline_player.h"
#include "presentation/tween_service.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

// Destroys its own entity when a bound call asks it to.
class SelfDestroyer : public engine::Component {
public:
    static void describe(engine::TypeBuilder<SelfDestroyer>& type) { type.method("Go", &SelfDestroyer::Go); }
    void Go() { world().destroy(entity()); }
};

TEST_F(PresentationTest, AnEntityDestroyedFromItsOwnEventLeavesNothingBehindToCall) {
    h.world().types().add<SelfDestroyer>("SelfDestroyer");
    h.load(R"({"entities": [{"name": "Rec", "components": [{"type": "Recorder"}]},
        {"name": "Doomed", "components": [{"type": "SelfDestroyer"},
          {"type": "ClipPlayer", "defaultClip": "Walk", "events": [
            {"clip": "Walk", "time": 0.25, "target": "Doomed", "component": "SelfDestroyer", "method": "Go"},
            {"clip": "Walk", "time": 0.25, "target": "Rec", "component": "Recorder", "method": "MarkText", "arg": "after"}]},
          {"type": "TimelinePlayer", "duration": 2, "signals": [{"time": 0.5, "target": "Rec", "component": "Recorder", "method": "Mark"}]},
          {"type": "AudioSource", "clip": "Music"}, {"type": "ParticleSystem"}]}]})");
    // Lasts 1 s, so it is still running when the entity goes at 0.25 s.
    system.tweens().moveLocal(h.entity("Doomed").transform(), {1, 1, 1}, 1);
    engine::Ref<engine::ClipPlayer> player(h.component<engine::ClipPlayer>("Doomed"));
    // Reaches 1 s, past the timeline signal at 0.5.
    h.step(4, 0.25);
    EXPECT_FALSE(player);
    EXPECT_TRUE(recorder().calls.empty()) << "no call of a component asked to be destroyed, and no later event of its clip";
    EXPECT_EQ(system.tweens().activeCount(), 0u);
    EXPECT_EQ(system.advancingClipPlayers(), 0u);
}

}  // namespace
