/*
 * Checks that a pose mover turns or slides its object away from the pose it was created in, over
 * its set time, or at once when that time is 0. Moves start through direct calls or through clip
 * events, then the world is stepped and both the reported turn and the real transform are
 * compared. Turns count from the creation pose, not from the current one, so TurnTo(0) leads back
 * to the start. The accessors look objects up by path, so a scene must be loaded first.
 */
#include "presentation/pose_mover.h"

#include "engine/math.h"
#include "engine/transform.h"
#include "presentation/clip_player.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

// A door on a hinge turned a quarter round inside its frame, with its leaf
// 0.8 m from the hinge, and a drawer; the door's clip swings it through events.
constexpr const char* kFrame = R"({"entities": [
    {"name": "Frame", "position": [5, 0, 0], "rotation": [0, 90, 0], "children": [
      {"name": "Hinge", "id": "hinge", "position": [0, 0, 1], "rotation": [0, 90, 0],
       "components": [{"type": "PoseMover", "seconds": 0.5},
                      {"type": "ClipPlayer", "clips": ["Open", "Fade"], "playOnEnable": false, "events": [
                        {"clip": "Open", "time": 0.1, "target": "hinge", "component": "PoseMover", "method": "TurnTo", "arg": -90},
                        {"clip": "Fade", "time": 0.1, "target": "hinge", "component": "PoseMover", "method": "TurnTo", "arg": 0}]}],
       "children": [{"name": "Leaf", "position": [0.8, 0, 0]}]},
      {"name": "Drawer", "position": [0, 1, 0], "components": [{"type": "PoseMover", "seconds": 0}]}]}]})";

class PoseMoverTest : public PresentationTest {
protected:
    engine::PoseMover& mover(std::string_view path) { return h.component<engine::PoseMover>(path); }
    engine::Transform& at(std::string_view path) { return h.entity(path).transform(); }
};

TEST_F(PoseMoverTest, TurnsFromItsCreationPoseAndBackTheShortWay) {
    h.load(kFrame);
    const engine::Quat closed = at("Frame/Hinge").localRotation();
    h.component<engine::ClipPlayer>("Frame/Hinge").play("Open");
    // The event comes 0.1 s into the clip and the turn lasts 0.5 s, so 0.2 s falls inside the turn
    // and 0.8 s in all lies past its end.
    h.stepSeconds(0.2);
    EXPECT_GT(mover("Frame/Hinge").turned(), -90) << "the turn takes its time";
    EXPECT_LT(mover("Frame/Hinge").turned(), 0);
    h.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(mover("Frame/Hinge").turned(), -90);
    // Multiplying on the right applies the -90 in the hinge's own space, on top of its creation
    // rotation.
    EXPECT_LT(engine::angleBetween(at("Frame/Hinge").localRotation(), closed * engine::fromEuler({0, -90, 0})), 0.01f);
    // Frame and hinge each turned +90 and the leaf -90 back: the leaf points along the world's -x from the hinge.
    const engine::Vec3 leaf = at("Frame/Hinge/Leaf").position() - at("Frame/Hinge").position();
    // The turns add up to 90 + 90 - 90 = 90 degrees about y, which carries 0.8 m on the local +x
    // onto the world's -z.
    EXPECT_NEAR(leaf.x, 0, 1e-4f);
    EXPECT_NEAR(leaf.z, -0.8f, 1e-4f);

    h.component<engine::ClipPlayer>("Frame/Hinge").play("Fade");
    for (int frame = 0; frame < 60; ++frame) {
        h.step();
        const float turned = mover("Frame/Hinge").turned();
        // Both ways round end in the same pose, so only a check in each frame can tell them apart.
        ASSERT_TRUE(turned >= -90 && turned <= 0) << "frame " << frame << ": turned " << turned << ", not the long way round";
    }
    EXPECT_LT(engine::angleBetween(at("Frame/Hinge").localRotation(), closed), 0.01f);
}

TEST_F(PoseMoverTest, ANewCallTakesOverWhereTheLastHasGot) {
    h.load(kFrame);
    mover("Frame/Hinge").TurnTo(90);
    h.stepSeconds(0.25);
    const float midway = mover("Frame/Hinge").turned();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 90);
    mover("Frame/Hinge").TurnTo(0);
    h.step();
    EXPECT_LT(mover("Frame/Hinge").turned(), midway) << "no jump to 90 first";
    h.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(mover("Frame/Hinge").turned(), 0);
}

TEST_F(PoseMoverTest, SlidesAlongItsForwardAndWithoutATimeAtOnce) {
    h.load(kFrame);
    const engine::Vec3 shut = at("Frame/Drawer").position();
    // No step runs between this call and the reading below: with 0 seconds the move is done inside
    // the call.
    mover("Frame/Drawer").SlideTo(0.4f);
    const engine::Vec3 out = at("Frame/Drawer").position() - shut;
    EXPECT_NEAR(out.x, 0.4f, 1e-4f) << "the frame's forward is the world's +x";
    EXPECT_NEAR(out.z, 0, 1e-4f);
    // The distance counts from the creation pose, so 0 means shut, not "stay here".
    mover("Frame/Drawer").SlideTo(0);
    EXPECT_NEAR(glm::length(at("Frame/Drawer").position() - shut), 0, 1e-4f);
}

TEST_F(PoseMoverTest, ANegativeTimeFailsTheLoad) {
    EXPECT_NE(loadError(R"({"entities": [{"name": "D", "components": [{"type": "PoseMover", "seconds": -1}]}]})")
                  .find("field 'seconds'"),
              std::string::npos);
}

}  // namespace
