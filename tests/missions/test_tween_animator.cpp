// The piano's pressable objects: the tween a press starts (move, scale or
// turn, with its loops), the press that replaces it, the music particles with
// their colours, the pictures, and the star effect at the touch point.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/transform.h"
#include "missions/tween_animator.h"
#include "piano_fixture.h"
#include "presentation/camera.h"
#include "presentation/particle_system.h"
#include "presentation/tween_service.h"

namespace {

using engine::Vec3;

// Drives a tweening component through its press method and reads the result back from the object's
// transform, the particle systems and the log. The first fixture loads this small scene before its
// tests, starts each press by a direct call and counts whole frames from that moment, so sample
// times are measured from the latest press. The looping cases run as a table of settings and
// expected poses. The other tests on the fixture cover a second press, the particle colours, the
// pictures and a scene with no manager. The last test clicks a key in the shipped scene instead,
// going through the real input path.
const std::string kToyScene = R"({"entities": [
  {"name": "Manager", "components": [
     {"type": "GameManagerPiano", "AllGames": ["panel"], "musicAudioSource": "source", "starEffect": "star"}]},
  {"name": "Panel", "id": "panel"},
  {"name": "Source", "id": "source", "components": [{"type": "AudioSource", "playOnEnable": false}]},
  {"name": "Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [{"type": "Camera"}]},
  {"name": "Star", "id": "star", "components": [{"type": "ParticleSystem", "loop": false, "duration": 0.3}]},
  {"name": "Notes", "id": "notes", "components": [
     {"type": "ParticleSystem", "loop": false, "playOnEnable": false},
     {"type": "ParticleColorChanger", "particleColor": ["#FF0000", "#00FF00", "#0000FF"]}]},
  {"name": "Pictures", "components": [{"type": "CatPngEffect", "CatPng": ["p0", "p1", "p2"]}],
   "children": [{"name": "P0", "id": "p0"}, {"name": "P1", "id": "p1", "active": false}, {"name": "P2", "id": "p2", "active": false}]},
  {"name": "Toy", "components": [{"type": "TweenAnimator"}]}
]})";

class PressableToy : public house_test::HouseTest {
protected:
    void SetUp() override {
        HouseTest::SetUp();
        ASSERT_TRUE(world().loadSceneTextNow(kToyScene, "Toy"));
        // One frame passes before a test body runs, so a press comes after the scene's first
        // frame, not in the middle of loading.
        h().step();
    }
    TweenAnimator& toy() { return h().component<TweenAnimator>("Toy"); }
    engine::Transform& pose() { return entity("Toy").transform(); }
    // Runs whole frames up to `seconds` after the press.
    void runTo(double seconds) {
        // The time is absolute since the last press, so runTo(0.25) followed by runTo(1.25) runs
        // only the second in between, and an earlier time runs nothing. The half frame makes the
        // loop stop at the frame nearest to the target. Without it, a tiny rounding error in the
        // sum could add a whole extra frame.
        while (ran_ + house_test::kFrame / 2 < seconds) {
            h().step();
            ran_ += house_test::kFrame;
        }
    }
    // No frame is stepped here, so a check straight after a press sees what the call itself did.
    // Zeroing the clock is what lets runTo count from this press.
    void press() {
        toy().PlayAnimation();
        ran_ = 0;
    }

private:
    double ran_ = 0;
};

// What the tween drives: local position, local scale, or local Euler angles (read back in 0..360).
Vec3 driven(const engine::Transform& pose, AnimationType type) {
    // Types other than Scale and Rotate fall through to the position.
    if (type == AnimationType::Scale) return pose.localScale();
    if (type == AnimationType::Rotate) return pose.localEulerAngles();
    return pose.localPosition();
}

// A row's samples must be in rising order of time, because the frames run between them cannot be
// taken back.
struct Sample {
    double at;  // seconds after the press
    Vec3 value;
};

// The ease is the tween service's default (out-quad: 0.4375 of the way at a
// quarter of a pass, 0.9375 at three quarters); one pass lasts 1 s.
struct LoopRow {
    const char* name;
    AnimationType type;
    Vec3 from, to;
    bool useLoop;
    engine::LoopType loopType;
    // -1 repeats without end, but it has no effect when useLoop is false: the first row has -1 and
    // still stops after one pass.
    int loopCount;
    std::vector<Sample> samples;
    bool runningAtTheEnd;
};
void PrintTo(const LoopRow& row, std::ostream* out) { *out << row.name; }

class KeyLoops : public PressableToy, public ::testing::WithParamInterface<LoopRow> {};

TEST_P(KeyLoops, APressTweensFromTheStartWithItsLoops) {
    const LoopRow& row = GetParam();
    TweenAnimator& a = toy();
    a.animationType = row.type;
    a.fromValue = row.from;
    a.toValue = row.to;
    a.useLoop = row.useLoop;
    a.loopType = row.loopType;
    a.loopCount = row.loopCount;
    // Only the Move rows read this back. The sample at 0 s runs no frame, so it fails if the start
    // value is applied a frame late.
    pose().setLocalPosition({9, 9, 9});  // a pose the press must leave at once
    press();
    for (const Sample& sample : row.samples) {
        runTo(sample.at);
        const Vec3 seen = driven(pose(), row.type);
        EXPECT_NEAR(seen.x, sample.value.x, 1e-3) << "at " << sample.at << " s";
        EXPECT_NEAR(seen.y, sample.value.y, 1e-3) << "at " << sample.at << " s";
        EXPECT_NEAR(seen.z, sample.value.z, 1e-3) << "at " << sample.at << " s";
    }
    EXPECT_EQ(a.tweenRunning(), row.runningAtTheEnd);
}

using engine::LoopType;
// Out-quad is 1 - (1 - t)². Yoyo plays the curve backwards on the way home: at 1.25 s it stands
// where it stood at 0.75 s, 0.9375 * 2 = 1.875. Incremental adds the finished pass, 2 + 0.875 =
// 2.875, and ends at 4. The rotation at 0.1 s is 0.19 * 720 = 136.8 degrees; at 0.5 s it is 540,
// read back as 180, and the full 720 reads back as 0.
INSTANTIATE_TEST_SUITE_P(
    Loops, KeyLoops,
    ::testing::Values(
        LoopRow{"WithoutUseLoopOnePass", AnimationType::Move, {0, 0, 0}, {2, 0, 0}, false, LoopType::Yoyo, -1,
                {{0, {0, 0, 0}}, {0.25, {0.875, 0, 0}}, {1.5, {2, 0, 0}}, {3, {2, 0, 0}}}, false},
        LoopRow{"TheDefaultsSwingBackAndForthWithoutEnd", AnimationType::Move, {0, 0, 0}, {2, 0, 0}, true, LoopType::Yoyo, -1,
                {{0.25, {0.875, 0, 0}}, {1.25, {1.875, 0, 0}}, {2.25, {0.875, 0, 0}}, {10.25, {0.875, 0, 0}}}, true},
        LoopRow{"RestartBeginsEachPassAgain", AnimationType::Move, {0, 1, 0}, {2, 1, 0}, true, LoopType::Restart, 3,
                {{1.25, {0.875, 1, 0}}, {2.25, {0.875, 1, 0}}, {3.5, {2, 1, 0}}}, false},
        LoopRow{"IncrementalGoesOnFromEachEnd", AnimationType::Move, {0, 0, 0}, {2, 0, 0}, true, LoopType::Incremental, 2,
                {{1.25, {2.875, 0, 0}}, {2.5, {4, 0, 0}}}, false},
        LoopRow{"ScaleFromItsStart", AnimationType::Scale, {1, 1, 1}, {0.5, 0.5, 1}, false, LoopType::Yoyo, -1,
                {{0, {1, 1, 1}}, {0.5, {0.625, 0.625, 1}}, {1.5, {0.5, 0.5, 1}}}, false},
        LoopRow{"ARotateTravelsTwoFullTurns", AnimationType::Rotate, {0, 0, 0}, {0, 0, 720}, false, LoopType::Yoyo, -1,
                {{0.1, {0, 0, 136.8f}}, {0.25, {0, 0, 315}}, {0.5, {0, 0, 180}}, {1.5, {0, 0, 0}}}, false}),
    [](const ::testing::TestParamInfo<LoopRow>& row) { return std::string(row.param.name); });

TEST_F(PressableToy, APressDuringATweenJumpsBackToTheStartAndReplacesIt) {
    toy().toValue = {2, 0, 0};
    press();
    runTo(0.5);
    // Half a pass is 0.75 of the way, so 1.5 of 2. This makes sure the object is well away from
    // the start before the second press.
    ASSERT_NEAR(pose().localPosition().x, 1.5f, 1e-3);
    press();
    EXPECT_NEAR(pose().localPosition().x, 0, 1e-6) << "back to the start at once";
    // A first tween left running would make this 2, and both would write the same position.
    EXPECT_EQ(h().presentation().tweens().activeCount(), 1u) << "the first tween is gone";
    runTo(0.25);
    EXPECT_NEAR(pose().localPosition().x, 0.875f, 1e-3) << "only the new tween drives it";
    runTo(2);
    EXPECT_NEAR(pose().localPosition().x, 2, 1e-3);
}

TEST_F(PressableToy, MusicParticlesPlayWithAColourOfTheirListOnlyWhenAsked) {
    auto& notes = h().component<engine::ParticleSystem>("Notes");
    toy().musicParticles = {&notes};
    press();
    EXPECT_FALSE(notes.isPlaying()) << "Musiceffect is off";

    toy().Musiceffect = true;
    // The same three colours as the hex list in the scene, in the same order.
    const std::vector<engine::Color> list = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::set<std::size_t> seen;
    // If the picks are uniform and independent, the chance that 40 presses miss one of the three
    // colours is about 3 * (2/3)^40, below one in a million.
    for (int i = 0; i < 40; ++i) {
        press();
        ASSERT_TRUE(notes.isPlaying());
        // The list's size stands for "no match", so a colour from outside the list fails the check
        // below.
        std::size_t which = list.size();
        for (std::size_t c = 0; c < list.size(); ++c)
            if (notes.startColor == list[c]) which = c;
        ASSERT_LT(which, list.size()) << "a colour of the list";
        seen.insert(which);
    }
    EXPECT_EQ(seen.size(), list.size()) << "every colour comes up";
}

TEST_F(PressableToy, APictureShowsAloneAndAMissingOneHidesThemAll) {
    toy().CatEffect = true;
    // Indexes count from 0, so this is the last picture. P0 is the one active in the scene, so the
    // press has to hide it as well as show P2.
    toy().catPng = 2;
    press();
    EXPECT_FALSE(shown("Pictures/P0"));
    EXPECT_FALSE(shown("Pictures/P1"));
    EXPECT_TRUE(shown("Pictures/P2"));

    // One past the last index. The picture shown before must still go, and the error names the
    // number asked for.
    toy().catPng = 3;
    press();
    EXPECT_FALSE(shown("Pictures/P2"));
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "no picture 3"));
}

TEST_F(PressableToy, WithoutAPianoManagerAPressStillAnimates) {
    // Takes the place of the scene from SetUp, this time with no manager entity. The frame after
    // it has to run before the log is checked.
    ASSERT_TRUE(world().loadSceneTextNow(R"({"entities": [
      {"name": "Toy", "components": [{"type": "TweenAnimator", "toValue": [2, 0, 0]}]}]})", "Toy"));
    h().step();
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "no GameManagerPiano"));
    press();
    runTo(1.5);
    EXPECT_NEAR(pose().localPosition().x, 2, 1e-3);
}

// ---- on the shipped scene ----------------------------------------------------------------------

using PianoKeys = piano_test::PianoTest;

TEST_F(PianoKeys, ATappedKeyDipsOnceReplaysTheStarWhereTheFingerWasAndPlaysItsNote) {
    startPiano(piano_test::Ads::NoManager);
    engine::Entity& star = entity("StarEffect");
    const auto& camera = h().component<engine::Camera>("Main Camera");
    // The star must be idle before the click, or a star still playing from start-up would pass for
    // a replay.
    stepSeconds(1);
    ASSERT_FALSE(star.component<engine::ParticleSystem>()->isPlaying()) << "the star's first play is over";

    click("Canvas/KeysPanel/Key3");  // its centre lies at (700, 500) on the screen
    const Vec3 expected = camera.screenToWorld({700, 500, 0.5f});
    EXPECT_LT(glm::distance(star.transform().position(), expected), 1e-4f);
    EXPECT_TRUE(star.component<engine::ParticleSystem>()->isPlaying()) << "replayed";
    EXPECT_EQ(playing(), "PianoNoteMi");
    EXPECT_TRUE(h().component<engine::ParticleSystem>("MusicParticles/NotesLeft").isPlaying());

    const engine::Transform& key = entity("Canvas/KeysPanel/Key3").transform();
    // Two readings are needed to prove a single dip: this one catches the key while it is small,
    // and the one 0.42 s after the click finds it at full size with no tween left to start
    // another.
    stepSeconds(0.12);
    EXPECT_LT(key.localScale().x, 0.95f) << "pressed down";
    stepSeconds(0.3);
    EXPECT_NEAR(key.localScale().x, 1, 1e-4) << "and up again: one back-and-forth";
    EXPECT_FALSE(h().component<TweenAnimator>("Canvas/KeysPanel/Key3").tweenRunning());
}

}  // namespace
