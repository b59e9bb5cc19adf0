/*
 * Checks the tween service: how a tween moves, turns or scales a transform or drives a plain value
 * over time, and how it ends. A test makes a tween, steps the world by fixed frames and reads the
 * target and the handle. A tween makes no progress in the frame it is made, so after n frames it
 * has run exactly n frame times. It ends by finishing, by being killed, or when its target or
 * owner is gone.
 */
#include "presentation/tween_service.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

class Tweens : public PresentationTest {
protected:
    Tweens() { h.load(R"({"entities": [{"name": "Key"}, {"name": "Other"}]})"); }
    engine::Transform& key() { return h.entity("Key").transform(); }
    engine::TweenService& tweens() { return system.tweens(); }
    float x() { return key().localPosition().x; }
};

TEST_F(Tweens, LoopTypesRestartSwingBackOrMoveOn) {
    struct Case {
        engine::LoopType type;
        std::vector<std::pair<int, float>> frames;  // frames of 0.25 s after the start, x
        float end;
    };
    // A frame on the border of two passes belongs to the next one: at frame 4 Restart is back at
    // 0. Yoyo runs its third pass forwards, so 2.25 s reads 0.25 and the end is 1. Incremental
    // adds the distance of each pass, so 2.75 s reads 2.75 and the end is 3.
    const Case cases[] = {
        {engine::LoopType::Restart, {{1, 0.25f}, {4, 0}, {5, 0.25f}, {11, 0.75f}}, 1},
        {engine::LoopType::Yoyo, {{1, 0.25f}, {4, 1}, {5, 0.75f}, {9, 0.25f}}, 1},
        {engine::LoopType::Incremental, {{1, 0.25f}, {5, 1.25f}, {11, 2.75f}}, 3},
    };
    for (const auto& c : cases) {
        // The last case left the key displaced, and these expected values count from 0.
        key().setLocalPosition({0, 0, 0});
        auto tween = tweens().moveLocal(key(), {1, 0, 0}, 1).setEase(engine::Ease::Linear).setLoops(3, c.type);
        int at = 0;
        for (const auto& [frame, expected] : c.frames) {
            // The frames listed count from the start, so only the difference to the last one is
            // stepped.
            h.step(frame - at, 0.25);
            at = frame;
            EXPECT_FLOAT_EQ(x(), expected) << "loop type " << static_cast<int>(c.type) << ", frame " << frame;
        }
        EXPECT_TRUE(tween.isActive());
        // Three passes take 12 frames; 20 more go well past the end.
        h.step(20, 0.25);
        EXPECT_FLOAT_EQ(x(), c.end) << "a finished tween lands on the end of its last pass";
        EXPECT_FALSE(tween.isActive());
    }
}

TEST_F(Tweens, EndlessLoopsRunUntilKilledAndAKillStaysWhereItStands) {
    auto tween = tweens().moveLocal(key(), {2, 0, 0}, 1).setEase(engine::Ease::Linear).setLoops(-1, engine::LoopType::Yoyo);
    h.step(41, 0.25);
    EXPECT_TRUE(tween.isActive());
    // Pass 10, counted from 0, runs forwards, so a quarter of the way to 2 is 0.5.
    EXPECT_FLOAT_EQ(x(), 0.5f) << "41 quarter seconds: 10 passes and a quarter";
    bool completed = false;
    // The callback is tied to the lifetime of the entity, and may be added while the tween already
    // runs.
    tween.onComplete(std::weak_ptr<const void>(key().entity().shared_from_this()), [&] { completed = true; });
    tween.kill();
    EXPECT_FALSE(tween.isActive());
    h.step(4, 0.25);
    EXPECT_FLOAT_EQ(x(), 0.5f) << "killed in place: no jump to the end";
    EXPECT_FALSE(completed);

    auto finishing = tweens().scaleLocal(key(), {3, 3, 3}, 1).onComplete(std::weak_ptr<const void>(key().entity().shared_from_this()), [&] { completed = true; });
    h.step(1, 0.25);
    finishing.kill(true);
    EXPECT_EQ(key().localScale(), engine::Vec3(3, 3, 3)) << "a completing kill jumps to the end";
    EXPECT_TRUE(completed);
    finishing.kill();  // a handle of an ended tween does nothing
}

TEST_F(Tweens, TheDefaultEaseIsOutQuadAndATweenStartsInTheNextFrame) {
    auto tween = tweens().moveLocal(key(), {1, 0, 0}, 1);
    EXPECT_FLOAT_EQ(x(), 0) << "nothing moves in the frame the tween is made";
    h.step(2, 0.25);
    EXPECT_FLOAT_EQ(x(), 0.75f) << "u (2 - u) at u = 0.5";
    EXPECT_DOUBLE_EQ(tween.elapsed(), 0.5);
}

TEST_F(Tweens, TurnsUseTheFullEulerAnglesAndMayPassAWholeTurn) {
    tweens().rotateLocal(key(), {0, 0, 720}, 1).setEase(engine::Ease::Linear);
    // At 720 degrees a second each frame of 0.125 s adds 90: frame 5 stands at 450, seen as 90.
    // Blending between start and end rotations would not move at all, since 720 degrees is the
    // same pose as 0.
    const std::pair<int, float> frames[] = {{2, 180}, {4, 0}, {5, 90}, {7, 270}};
    int at = 0;
    for (const auto& [frame, z] : frames) {
        h.step(frame - at, 0.125);
        at = frame;
        EXPECT_LT(engine::angleBetween(key().localRotation(), engine::fromEuler({0, 0, z})), 0.01f) << "frame " << frame;
    }
    // The first tween has run 0.875 s of its 1 s, so the steps below also take it past its end.
    key().setLocalEulerAngles({0, 0, 0});
    auto from = tweens().rotateLocal(key(), {0, 90, 0}, 1).setEase(engine::Ease::Linear).from({0, -90, 0});
    EXPECT_LT(engine::angleBetween(key().localRotation(), engine::fromEuler({0, -90, 0})), 0.01f) << "from() moves the target at once";
    h.step(2, 0.25);
    EXPECT_LT(engine::angleBetween(key().localRotation(), engine::identityRotation()), 0.01f) << "half way from -90 to 90";
    EXPECT_TRUE(from.isActive());
}

TEST_F(Tweens, ClocksTargetsAndKillAll) {
    auto scaled = tweens().moveLocal(key(), {1, 0, 0}, 1).setEase(engine::Ease::Linear);
    auto real = tweens().moveLocal(h.entity("Other").transform(), {1, 0, 0}, 1).setEase(engine::Ease::Linear).setUnscaled();
    h.world().setTimeScale(0);
    h.step(2, 0.25);
    EXPECT_FLOAT_EQ(x(), 0) << "scaled time holds at a time scale of 0";
    EXPECT_FLOAT_EQ(h.entity("Other").transform().localPosition().x, 0.5f) << "real time runs on";
    h.world().setTimeScale(1);
    h.world().destroy(h.entity("Other"));
    h.step(1, 0.25);
    EXPECT_FALSE(real.isActive()) << "a tween of a destroyed entity ends without a call";
    tweens().scaleLocal(key(), {2, 2, 2}, 1);
    // The count covers the move made at the top and the scale just made.
    EXPECT_EQ(tweens().killAll(key()), 2);
    EXPECT_FALSE(scaled.isActive());
    EXPECT_EQ(tweens().activeCount(), 0u);

    float value = 0;
    auto owner = std::make_shared<int>(0);
    auto driven = tweens().value(owner, 10, 20, 1, [&](float v) { value = v; }).setEase(engine::Ease::Linear);
    h.step(2, 0.25);
    EXPECT_FLOAT_EQ(value, 15);
    owner.reset();
    h.step(1, 0.25);
    // Had it gone on, this step would have brought the value to 17.5.
    EXPECT_FLOAT_EQ(value, 15) << "a value tween whose owner expired stops";
    EXPECT_FALSE(driven.isActive());
}

}  // namespace
