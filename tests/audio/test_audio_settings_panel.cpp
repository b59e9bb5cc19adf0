/*
 * Drives the audio settings panel with scripted pointer input and checks that each change reaches
 * every place that must agree: the widget, its percent label, the AudioManager, the settings file
 * and the mixer. A test calls start(), then openPanel(), and only then taps, because the widgets
 * are reached through the open panel. Tests about stored values save the settings first and go
 * through restartApp() and start(), so what they read back comes from the store. Parameterized
 * suites run the same body for the music and effects channels. Sounds are judged by counting lines
 * in the harness log.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "engine/entity.h"

namespace {

using namespace audio_test;

class AudioPanelTest : public AudioTest {
protected:
    // Counts matching log lines so far, so the expected number grows through a test rather than
    // starting again at each tap. The text stops at "once", so a line that goes on with a volume
    // such as x0.50 is counted too.
    std::size_t effectsHeard() { return h().log().count("sound: AudioManager/SFXSource plays \"ButtonPress\" once"); }
    float sliderValue(std::string_view path) { return h().component<engine::Slider>(path).value(); }
    bool toggleOn(std::string_view path) { return h().component<engine::Toggle>(path).isOn(); }
    // The raw text, so that a before-and-after comparison notices any rewrite that alters the
    // content, whichever key it touches. A file that cannot be opened reads as an empty string.
    std::string settingsFileText() {
        std::ifstream file(settings().file());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // A press at the middle of the slider, dragged past its end (`rightEnd`) or
    // its start, then released there.
    void dragSliderPastItsEnd(std::string_view path, bool rightEnd) {
        const auto& rect = h().component<engine::UiRect>(path);
        const engine::Rect box = rect.rect();
        const auto middle = rect.localToScreenPoint(box.center(), nullptr);
        // One full width beyond the end: a box with x = -50 and width 100 ends at 50, and the drag
        // goes to 150, or to -150 on the left. The slider has to clamp there.
        const auto past = rect.localToScreenPoint({rightEnd ? box.x + 2 * box.width : box.x - box.width, 0}, nullptr);
        // ASSERT in a helper returns from the helper only; the calling test carries on and fails
        // at its own checks.
        ASSERT_TRUE(middle && past);
        const auto at = [](const engine::Vec2& p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; };
        inputNextFrame(R"({"t": 0, "pointer": )" + at(*middle) + R"(, "down": true})");
        // No "down" here: the pointer moves while still pressed, which makes this a drag and not a
        // second press.
        inputNextFrame(R"({"t": 0, "pointer": )" + at(*past) + "}");
        inputNextFrame(R"({"t": 0, "pointer": )" + at(*past) + R"(, "down": false})");
    }
};

// ---- the sliders and their labels ----------------------------------------------------------

struct SliderCase {
    const char* name;
    const char* slider;
    const char* label;
    std::string_view key;
    // Pointer to the manager's getter for this channel, called as (manager().*s.volume)(), so one
    // test body serves both channels.
    float (AudioManager::*volume)() const;
};

const SliderCase kSliders[] = {
    {"music", kMusicSlider, kMusicPercent, AudioManager::MUSIC_VOLUME_KEY, &AudioManager::MusicVolume},
    {"effects", kSfxSlider, kSfxPercent, AudioManager::SFX_VOLUME_KEY, &AudioManager::SFXVolume},
};

struct TapCase {
    float fraction;  // of the slider's width from its left edge
    const char* shown;
    // 20 * log10(fraction): 0.5 gives -6.0206 and 0.125 gives -18.0618.
    float decibels;
};

class SliderTaps : public AudioPanelTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTaps, ATapSetsTheVolumeItsLabelTheStoreAndTheMixer) {
    const SliderCase s = GetParam();
    start();
    openPanel();
    ASSERT_TRUE(panelOpen());
    // Halves of a percent round to the even neighbour: 12.5 shows 12, 37.5 shows 38.
    for (const TapCase c : {TapCase{0.5f, "50%", -6.0206f}, TapCase{0.125f, "12%", -18.0618f},
                            TapCase{0.375f, "38%", -8.5194f}, TapCase{0.875f, "88%", -1.1598f}}) {
        SCOPED_TRACE(c.shown);
        tapSlider(s.slider, c.fraction);
        EXPECT_FLOAT_EQ(sliderValue(s.slider), c.fraction);
        EXPECT_FLOAT_EQ((manager().*s.volume)(), c.fraction);
        EXPECT_EQ(label(s.label), c.shown);
        // The fallback -1 lies outside the slider's range, so a key that was never written fails
        // the check instead of passing by chance.
        EXPECT_FLOAT_EQ(onDisk().getFloat(s.key, -1), c.fraction);
        // The store's key is also the mixer parameter's name. The tolerance covers the four
        // decimals to which the expected levels are written.
        EXPECT_NEAR(*mixerLevel(s.key), c.decibels, 1e-3);
    }
    dragSliderPastItsEnd(s.slider, false);
    EXPECT_EQ(label(s.label), "0%");
    EXPECT_EQ((manager().*s.volume)(), 0.0f);
    EXPECT_EQ(*mixerLevel(s.key), -80.0f) << "silence is -80 dB, not the log of 0";
    dragSliderPastItsEnd(s.slider, true);
    EXPECT_EQ(label(s.label), "100%");
    EXPECT_EQ(*mixerLevel(s.key), 0.0f);
}

// The row's name becomes the end of the test's name, so it must be unique within the suite and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AudioSettingsPanel, SliderTaps, ::testing::ValuesIn(kSliders),
                         [](const auto& row) { return std::string(row.param.name); });

// What the panel shows when it opens, from what the store held at the start of the app.
struct StoredVolume {
    const char* name;
    float stored;
    const char* shown;
};

class OpeningThePanel : public AudioPanelTest, public ::testing::WithParamInterface<StoredVolume> {};

TEST_P(OpeningThePanel, ShowsTheStoredVolumesAndWritesNothing) {
    const StoredVolume c = GetParam();
    settings().setFloat(AudioManager::MUSIC_VOLUME_KEY, c.stored);
    settings().setFloat(AudioManager::SFX_VOLUME_KEY, c.stored);
    ASSERT_TRUE(settings().save());
    restartApp();
    start();
    // Taken after start() so that only what opening the panel writes could make a difference.
    const std::string before = settingsFileText();
    openPanel();
    EXPECT_EQ(label(kMusicPercent), c.shown);
    EXPECT_EQ(label(kSfxPercent), c.shown);
    // Exact comparison: the value must come through the file and into the slider without any
    // rounding.
    EXPECT_EQ(sliderValue(kMusicSlider), c.stored);
    EXPECT_EQ(sliderValue(kSfxSlider), c.stored);
    EXPECT_EQ(settingsFileText(), before) << "setting the widgets runs no handler";
    EXPECT_FALSE(settings().has(AudioManager::MUSIC_MUTE_KEY));
    // Opening does not push the stored volume to the mixer: with 0.5 stored, the level stays at 0
    // instead of moving to -6.02.
    EXPECT_EQ(mixerLevel("MusicVolume"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AudioSettingsPanel, OpeningThePanel,
                         ::testing::Values(StoredVolume{"silent", 0.0f, "0%"}, StoredVolume{"half", 0.5f, "50%"},
                                           StoredVolume{"full", 1.0f, "100%"}, StoredVolume{"an_eighth", 0.125f, "12%"},
                                           StoredVolume{"three_eighths", 0.375f, "38%"},
                                           StoredVolume{"seven_eighths", 0.875f, "88%"}),
                         [](const auto& row) { return std::string(row.param.name); });

// 1e30 as a percent is far beyond an int. The label stops at 2147483520, which is 2^31 - 128, the
// largest float below 2^31. The slider clamps to 1, so the label must come from the stored volume;
// from the slider it would read 100%.
TEST_F(AudioPanelTest, AStoredVolumeBeyondEveryPercentShowsAtTheLimitOfAWholeNumber) {
    settings().setFloat(AudioManager::MUSIC_VOLUME_KEY, 1e30f);
    ASSERT_TRUE(settings().save());
    restartApp();
    start();
    openPanel();
    EXPECT_EQ(label(kMusicPercent), "2147483520%");
    EXPECT_EQ(sliderValue(kMusicSlider), 1.0f);
}

// ---- the mute toggles ----------------------------------------------------------------------

struct MuteCase {
    const char* name;
    const char* toggle;
    std::string_view key;
    bool (AudioManager::*muted)() const;
    std::string_view mixerParameter;  // of the same channel's volume
};

class MuteTaps : public AudioPanelTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(MuteTaps, EachTapFlipsTheMuteAndStoresItAtOnce) {
    const MuteCase c = GetParam();
    start();
    openPanel();
    // Starts from unmuted, and the odd number of taps ends on muted, so the mixer check after the
    // loop runs with the mute on.
    for (const bool expected : {true, false, true}) {
        tap(c.toggle);
        EXPECT_EQ(toggleOn(c.toggle), expected);
        EXPECT_EQ((manager().*c.muted)(), expected);
        // -1 tells a missing key from a stored 0.
        EXPECT_EQ(onDisk().getInt(c.key, -1), expected ? 1 : 0);
    }
    EXPECT_EQ(mixerLevel(c.mixerParameter), 0.0f) << "a mute leaves the mixer alone";
}

INSTANTIATE_TEST_SUITE_P(AudioSettingsPanel, MuteTaps,
                         ::testing::Values(MuteCase{"music", kMusicMute, AudioManager::MUSIC_MUTE_KEY, &AudioManager::MusicMuted,
                                                    AudioManager::MUSIC_VOLUME_KEY},
                                           MuteCase{"effects", kSfxMute, AudioManager::SFX_MUTE_KEY, &AudioManager::SFXMuted,
                                                    AudioManager::SFX_VOLUME_KEY}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- test and close ------------------------------------------------------------------------

TEST_F(AudioPanelTest, TestPlaysOneEffectPerTapAndCloseHidesThePanelWithOne) {
    start();
    openPanel();
    tapSlider(kSfxSlider, 0.5f);
    tap(kTestButton);
    EXPECT_EQ(effectsHeard(), 1u);
    EXPECT_EQ(h().log().count("plays \"ButtonPress\" once x0.50"), 1u) << "at the effects volume";
    tap(kCloseButton);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(effectsHeard(), 2u) << "closing plays the press";

    // Opened and closed again, the panel still listens once: one tap, one effect.
    openPanel();
    tap(kCloseButton);
    openPanel();
    tap(kTestButton);
    // Two from before, one for the second close and one for this test tap. A listener left over
    // from an earlier opening would push the count higher.
    EXPECT_EQ(effectsHeard(), 4u);
}

TEST_F(AudioPanelTest, WithEffectsMutedTestIsSilentAndCloseClosesSilently) {
    start();
    openPanel();
    tap(kSfxMute);
    tap(kTestButton);
    tap(kCloseButton);
    EXPECT_EQ(effectsHeard(), 0u);
    EXPECT_FALSE(panelOpen());
}

TEST_F(AudioPanelTest, AClosedPanelNoLongerActsOnItsWidgets) {
    start();
    openPanel();
    tapSlider(kMusicSlider, 0.5f);
    tap(kCloseButton);
    // Changes the widgets directly, since the hidden panel cannot be tapped. Both new values
    // differ from what the manager holds, so a handler still attached would show in the checks
    // below.
    h().component<engine::Slider>(kMusicSlider).setValue(0.25f);
    h().component<engine::Toggle>(kMusicMute).setOn(true);
    EXPECT_EQ(manager().MusicVolume(), 0.5f);
    EXPECT_FALSE(manager().MusicMuted());
    EXPECT_EQ(label(kMusicPercent), "50%");
}

TEST_F(AudioPanelTest, WithoutAManagerSlidersStillLabelAndCloseStillHides) {
    start(kPanelWithoutManager);
    openPanel();
    EXPECT_EQ(label(kMusicPercent), "100%") << "the labels keep what the scene gave them";
    tapSlider(kMusicSlider, 0.375f);
    EXPECT_EQ(label(kMusicPercent), "38%");
    // With no manager to act on, these presses must neither store anything nor report a problem;
    // the checks at the end cover both.
    tap(kMusicMute);
    tap(kTestButton);
    tap(kCloseButton);
    EXPECT_FALSE(panelOpen());
    EXPECT_FALSE(settings().has(AudioManager::MUSIC_VOLUME_KEY));
    EXPECT_FALSE(settings().has(AudioManager::MUSIC_MUTE_KEY));
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

// ---- across a restart of the app ------------------------------------------------------------

TEST_F(AudioPanelTest, WhatThePlayerSetSurvivesARestartOfTheApp) {
    start();
    manager().PlayMainMenuMusic();
    openPanel();
    // Different volumes, and a mute on one channel only, so that channels swapped in saving or
    // loading would be noticed.
    tapSlider(kMusicSlider, 0.375f);
    tapSlider(kSfxSlider, 0.125f);
    tap(kMusicMute);
    tap(kCloseButton);

    restartApp();
    start();
    manager().PlayMainMenuMusic();
    EXPECT_EQ(manager().MusicVolume(), 0.375f);
    EXPECT_EQ(manager().SFXVolume(), 0.125f);
    EXPECT_TRUE(manager().MusicMuted());
    EXPECT_FALSE(manager().SFXMuted());
    EXPECT_EQ(music().volume(), 0.375f);
    EXPECT_TRUE(music().mute());
    // The first run played the music before the mute was tapped, so only the play after the
    // restart is logged as muted.
    EXPECT_EQ(h().log().count("sound: AudioManager/MusicSource plays \"MainMenuMusic\" (muted)"), 1u);

    openPanel();
    EXPECT_EQ(sliderValue(kMusicSlider), 0.375f);
    EXPECT_EQ(sliderValue(kSfxSlider), 0.125f);
    EXPECT_TRUE(toggleOn(kMusicMute));
    EXPECT_FALSE(toggleOn(kSfxMute));
    EXPECT_EQ(label(kMusicPercent), "38%");
    EXPECT_EQ(label(kSfxPercent), "12%");
    // One tap is enough only if the toggle and the manager agree after loading; a toggle wrongly
    // shown off would have switched the mute on again.
    tap(kMusicMute);
    EXPECT_FALSE(manager().MusicMuted()) << "the toggle shown on goes off with one tap";
}

}  // namespace
