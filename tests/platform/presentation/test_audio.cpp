/*
 * Checks audio sources, one-shots, the listener, mixers and sounds at a point by counting time,
 * with no need to hear anything. Clips end when the stepped time reaches their length, so the
 * expectations follow from step sizes and the lengths in the fixture's resources. Pausing exists
 * on two levels, source and listener, and the tests keep apart what each does to the playing
 * state. What was started is also read back from the observer's log lines.
 */
#include "presentation/audio_listener.h"
#include "presentation/audio_source.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

class Audio : public PresentationTest {
protected:
    // Three sources for three situations: "Sfx" has no clip and serves one-shots, "Music" loops
    // and starts by itself, and "Door" has a 1 s clip that waits for play.
    Audio() {
        h.load(R"({"entities": [{"name": "Sfx", "components": [{"type": "AudioSource", "mixer": "Main"}]},
            {"name": "Music", "components": [{"type": "AudioSource", "clip": "Music", "loop": true, "volume": 0.5, "mixer": "Main"}]},
            {"name": "Door", "components": [{"type": "AudioSource", "clip": "Door", "playOnEnable": false}]}]})");
    }
    engine::AudioSource& source(std::string_view path) { return h.component<engine::AudioSource>(path); }
    // Clips are fetched by name from the same library that the scene uses.
    engine::AudioClipRef clip(const char* name) { return system.resources().audioClip(name); }
};

// The click lasts 0.25 s and the door 1 s. One step ends the click, two more bring the door to
// 0.75 s, and the fourth ends it and with it the playing state.
TEST_F(Audio, IsPlayingCountsOneShotsUntilTheLastEnds) {
    auto& sfx = source("Sfx");
    EXPECT_FALSE(sfx.isPlaying());
    sfx.playOneShot(clip("Click"), 0.5f);
    sfx.playOneShot(clip("Door"));
    EXPECT_TRUE(sfx.isPlaying()) << "a source without a clip plays while a one-shot sounds";
    EXPECT_EQ(sfx.clip(), nullptr) << "one-shots leave the clip alone";
    h.step(1, 0.25);
    EXPECT_EQ(sfx.oneShotsPlaying(), 1u) << "the click has ended";
    h.step(2, 0.25);
    EXPECT_TRUE(sfx.isPlaying());
    h.step(1, 0.25);
    EXPECT_FALSE(sfx.isPlaying());
    const auto lines = seen();
    // The volume appears in the line for the click, played at 0.5, and not in that for the door,
    // played without one.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sound: Sfx plays \"Click\" once x0.50"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sound: Sfx plays \"Door\" once"), lines.end());
}

// Steps of 0.125 s are exact in binary, so the times add up without rounding: 0.25 s before the
// pause, nothing during it, 0.875 s after five more steps, and the end at 1 s.
TEST_F(Audio, PlayStopPauseAndResumeKeepTheExactState) {
    auto& door = source("Door");
    EXPECT_FALSE(door.isPlaying()) << "playOnEnable off";
    door.play();
    // Has the same length as the clip and starts with it, so both end in the same step and
    // isPlaying turns false there.
    door.playOneShot(clip("Door"));
    h.step(2, 0.125);
    door.pause();
    EXPECT_FALSE(door.isPlaying()) << "paused counts as not playing";
    h.step(8, 0.125);
    EXPECT_FLOAT_EQ(door.time(), 0.25f) << "a pause holds the clip";
    EXPECT_EQ(door.oneShotsPlaying(), 1u) << "... and its one-shots";
    door.resume();
    h.step(5, 0.125);
    EXPECT_TRUE(door.isPlaying());
    EXPECT_FLOAT_EQ(door.time(), 0.875f) << "resume goes on where the pause held it";
    h.step(1, 0.125);
    EXPECT_FALSE(door.isPlaying()) << "a clip without loop ends after its length";
    door.play();
    door.playOneShot(clip("Door"));
    door.stop();
    EXPECT_FALSE(door.isPlaying()) << "stop ends the one-shots too";
    // Played again so that the change of clip has something to stop.
    door.play();
    door.setClip(clip("Music"));
    EXPECT_FALSE(door.isPlaying()) << "another clip stops the source";
}

TEST_F(Audio, PitchLoopTimeScaleAndListenerPause) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        double timeScale;
        bool listenerPaused;
        int frames;  // of 0.25 s
        bool playing;
        float time;
    };
    // The times are frames * 0.25 * pitch. Two frames at pitch 2 make 1 s, the whole clip, after
    // which the time reads 0. Five frames of a loop make 1.25 s and wrap to 0.25. A source under a
    // paused listener still counts as playing although its time stands still, unlike one that was
    // paused itself.
    const Case cases[] = {
        {"pitch 2 ends in half the time", 2, false, 1, false, 2, false, 0},
        {"loops wrap", 1, true, 1, false, 5, true, 0.25f},
        {"a time scale of 0 does not hold audio", 1, false, 0, false, 2, true, 0.5f},
        {"a paused listener holds every source", 1, false, 1, true, 3, true, 0},
    };
    // The rows share one source and one world, so each round sets all four settings again and
    // stops the source at its end.
    for (const auto& c : cases) {
        auto& door = source("Door");
        door.setPitch(c.pitch);
        door.setLoop(c.loop);
        h.world().setTimeScale(c.timeScale);
        system.listener().setPaused(c.listenerPaused);
        door.play();
        h.step(c.frames, 0.25);
        EXPECT_EQ(door.isPlaying(), c.playing) << c.what;
        EXPECT_FLOAT_EQ(door.time(), c.time) << c.what;
        door.stop();
    }
}

// Values set at run time are pulled into range without complaint: volumes to 0 to 1, and a pitch
// of 9 to 3. What is heard is the product of both volumes, here 0.5 * 0.5 = 0.25.
TEST_F(Audio, VolumesAreClampedAndTheListenerScalesWhatIsHeard) {
    auto& music = source("Music");
    EXPECT_TRUE(music.isPlaying()) << "plays when it becomes live";
    music.setVolume(1.7f);
    EXPECT_FLOAT_EQ(music.volume(), 1);
    music.setVolume(-0.2f);
    EXPECT_FLOAT_EQ(music.volume(), 0);
    music.setVolume(0.5f);
    system.listener().setVolume(0.5f);
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0.25f);
    music.setMute(true);
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0);
    EXPECT_TRUE(music.isPlaying()) << "a muted source plays on";
    music.setPitch(9);
    EXPECT_FLOAT_EQ(music.pitch(), 3);
    system.listener().setVolume(4);
    EXPECT_FLOAT_EQ(system.listener().volume(), 1);

    h.entity("Door").setActive(false);
    // The component can still be reached on an inactive entity, but play must refuse with a
    // warning.
    source("Door").play();
    EXPECT_FALSE(source("Door").isPlaying());
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "cannot play: it is switched off"));
}

// The two sources and the library hold the same mixer object, so a value written through one of
// them is read through the others.
TEST_F(Audio, MixersExposeNamedParametersSharedByAllWhoNameThem) {
    const auto mixer = source("Music").mixer;
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer, source("Sfx").mixer);
    EXPECT_EQ(mixer->getFloat("SFXVolume"), -10);
    EXPECT_TRUE(mixer->setFloat("MusicVolume", -6.0206f));
    EXPECT_EQ(system.resources().mixer("Main")->getFloat("MusicVolume"), -6.0206f);
    // The log is handed in by the caller, and the warning for the unknown name ends up there.
    EXPECT_FALSE(mixer->setFloat("Master", 0, &h.log()));
    EXPECT_FALSE(mixer->getFloat("Master").has_value());
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "has no exposed parameter 'Master'"));
}

// The system itself keeps these sounds, with no source or entity involved, and drops them when
// their time is up: 0.75 s is still within the door's 1 s, the fourth step is not.
TEST_F(Audio, SoundsAtAPointLastTheirClipsLength) {
    system.playClipAtPoint(clip("Door"), {1, 0.5f, -2});
    ASSERT_EQ(system.soundsPlayingAtPoints().size(), 1u);
    EXPECT_EQ(system.soundsPlayingAtPoints()[0].position, engine::Vec3(1, 0.5f, -2));
    h.step(3, 0.25);
    EXPECT_EQ(system.soundsPlayingAtPoints().size(), 1u);
    h.step(1, 0.25);
    EXPECT_EQ(system.soundsPlayingAtPoints().size(), 0u);
    const auto lines = seen();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sound: \"Door\" at (1.00, 0.50, -2.00)"), lines.end());
}

// The same volume of 2 that a setter would clamp is an error in scene data, where it points to a
// mistake in the file.
TEST_F(Audio, BadSourceDataIsALoadError) {
    EXPECT_NE(loadError(R"({"entities": [{"name": "S", "components": [{"type": "AudioSource", "volume": 2}]}]})")
                  .find("component 'AudioSource', field 'volume': a volume lies from 0 to 1"),
              std::string::npos);
    EXPECT_NE(loadError(R"({"entities": [{"name": "S", "components": [{"type": "AudioSource", "mixer": "Nope"}]}]})").find("no mixer named 'Nope'"),
              std::string::npos);
}

}  // namespace
