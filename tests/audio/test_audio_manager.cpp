/*
 * Tests the audio manager inside a real world stepped by hand. Each test starts a scene, calls the
 * manager as a game would, and judges the result by the audio sources, the logged sound lines, the
 * mixer levels and the settings file. Tests of stored settings save them first and restart the
 * app, because they are about what a new manager reads when it is created. The volume and mute
 * rules run as tables of cases.
 */
#include <cmath>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "engine/entity.h"

namespace {

using audio_test::AudioTest;

// A scene with only the manager piece.
const std::string kManagerOnly = R"({"entities": [{"include": "pieces/audio_manager.json"}]})";
// A manager with nothing set in the scene data.
const std::string kBareManager = R"({"entities": [{"name": "AudioManager", "components": [{"type": "AudioManager"}]}]})";

// Adds counters over the log's sound lines, which show how often something was started; a source's
// state shows just what it is doing now.
class AudioManagerTest : public AudioTest {
protected:
    std::size_t plays(const std::string& clip) {
        return h().log().count("sound: AudioManager/MusicSource plays \"" + clip + "\"");
    }
    // `once` is the text after the word "once", such as " x0.50". An empty one counts plays at
    // whatever scale, since the log is matched on part of a line.
    std::size_t effectsHeard(const std::string& once) {
        return h().log().count("sound: AudioManager/SFXSource plays \"ButtonPress\" once" + once);
    }
};

// ---- one manager for the whole app ----------------------------------------------------

TEST_F(AudioManagerTest, ASceneLoadedAgainKeepsTheFirstManagerPlayingWithoutABreak) {
    start(kManagerOnly);
    AudioManager& first = manager();
    first.PlayGameplayMusic();
    h().stepSeconds(2);
    // About 2 s into the track; a restart during the load would fall back below this.
    const float before = music().time();

    // Loads a second manager into the same world while the first still plays.
    h().load(kManagerOnly, "Again");
    EXPECT_EQ(AudioManager::Instance.get(), &first) << "the second copy does not take over";
    // The duplicate's object is counted after a frame has run, not straight after the load.
    h().step();
    EXPECT_EQ(world().findAll<AudioManager>(true).size(), 1u) << "the second copy's object is gone";
    EXPECT_EQ(world().findPath("AudioManager"), &first.entity());
    EXPECT_TRUE(music().isPlaying());
    EXPECT_GT(music().time(), before) << "the track went on through the load";
    EXPECT_EQ(plays("GameplayMusic"), 1u) << "and was never started again";
}

TEST_F(AudioManagerTest, AFreshInstallPlaysAtFullVolumeUnmutedAndWritesNothing) {
    start();
    manager().PlayMainMenuMusic();
    manager().PlayButtonPress();
    EXPECT_EQ(manager().MusicVolume(), 1.0f);
    EXPECT_EQ(manager().SFXVolume(), 1.0f);
    EXPECT_FALSE(manager().MusicMuted());
    EXPECT_FALSE(manager().SFXMuted());
    EXPECT_EQ(music().audibleVolume(), 1.0f);
    EXPECT_EQ(effectsHeard(""), 1u) << "an effect at full volume carries no volume scale";
    // The getters return defaults for absent keys, so only has() can show that nothing was
    // written.
    for (const auto key : {AudioManager::MUSIC_VOLUME_KEY, AudioManager::SFX_VOLUME_KEY, AudioManager::MUSIC_MUTE_KEY,
                           AudioManager::SFX_MUTE_KEY})
        EXPECT_FALSE(settings().has(key)) << key << " stays absent until a setter runs";
    EXPECT_EQ(mixerLevel("MusicVolume"), 0.0f) << "creation leaves the mixer alone";
}

TEST_F(AudioManagerTest, ScenesWithoutSourcesGetTheirOwnAndSourcesFromTheSceneStayAsSet) {
    // With no sources named, the manager makes two children of its own: a looping one for music
    // and one for effects that does not loop.
    start(kBareManager);
    const engine::Entity* made = world().findPath("AudioManager/MusicSource");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&music().entity(), made);
    EXPECT_TRUE(music().loop());
    EXPECT_FALSE(music().playOnEnable());
    EXPECT_EQ(&effects().entity(), world().findPath("AudioManager/SFXSource"));
    EXPECT_FALSE(effects().loop());
    EXPECT_FALSE(effects().playOnEnable());

    restartApp();
    // Names a music source but no effects source, so just the missing one is made. `loop` is false
    // here, unlike on a source the manager makes, so an overwritten setting would show.
    start(R"({"entities": [{"name": "AudioManager", "components": [{"type": "AudioManager", "musicSource": "radio"}],
        "children": [{"name": "Radio", "id": "radio", "components": [{"type": "AudioSource", "loop": false}]}]}]})");
    EXPECT_EQ(&music().entity(), world().findPath("AudioManager/Radio"));
    EXPECT_FALSE(music().loop()) << "a source from the scene data is used unchanged";
    EXPECT_TRUE(music().playOnEnable());
    EXPECT_EQ(world().findPath("AudioManager/MusicSource"), nullptr);
    EXPECT_NE(world().findPath("AudioManager/SFXSource"), nullptr);
}

// ---- music ------------------------------------------------------------------------------

TEST_F(AudioManagerTest, MusicRequestsSwitchTracksButNeverRestartTheOnePlaying) {
    start();
    manager().PlayGameplayMusic();
    h().stepSeconds(3);
    manager().PlayGameplayMusic();
    // Three seconds were stepped; 2.9 leaves room for rounding, while a restart would read 0.
    EXPECT_GT(music().time(), 2.9f) << "the gameplay track goes on";
    EXPECT_EQ(plays("GameplayMusic"), 1u);

    manager().PlayMainMenuMusic();
    EXPECT_EQ(music().clip()->name, "MainMenuMusic");
    EXPECT_EQ(music().time(), 0.0f) << "a new track starts from its beginning";
    EXPECT_TRUE(music().loop());

    h().stepSeconds(1);
    // One second played, then one second held. A time past 0.9 after the resume shows that the
    // position was kept.
    manager().PauseMusic();
    h().stepSeconds(1);
    EXPECT_FALSE(music().isPlaying());
    manager().ResumeMusic();
    h().step();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_GT(music().time(), 0.9f) << "resume goes on where the pause held it";

    // The rule against restarting covers a track that is playing; a paused one is not, so the same
    // request begins it again from 0.
    manager().PauseMusic();
    manager().PlayMainMenuMusic();
    EXPECT_TRUE(music().isPlaying()) << "the same track, paused, starts again";
    EXPECT_EQ(music().time(), 0.0f);
    manager().StopMusic();
    EXPECT_FALSE(music().isPlaying());
    manager().PlayMainMenuMusic();
    EXPECT_TRUE(music().isPlaying()) << "and so does a stopped one";
}

TEST_F(AudioManagerTest, ATrackStartsWithTheCurrentVolumeAndMute) {
    start();
    manager().SetMusicVolume(0.25f);
    manager().SetMusicMute(true);
    // Pulls the source away from the manager's values, so the checks below pass only if starting a
    // track applies them again.
    music().setVolume(1);  // something else changed the source meanwhile
    music().setMute(false);
    manager().PlayGameplayMusic();
    EXPECT_EQ(music().volume(), 0.25f);
    EXPECT_TRUE(music().mute());
    EXPECT_TRUE(music().isPlaying()) << "muted music plays on, silently";
    EXPECT_EQ(h().log().count("sound: AudioManager/MusicSource plays \"GameplayMusic\" (muted)"), 1u);
}

TEST_F(AudioManagerTest, RequestsWithoutClipsSourcesOrMixerDoNothing) {
    start(kBareManager);
    manager().PlayMainMenuMusic();
    manager().PlayGameplayMusic();
    manager().PlayButtonPress();
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FALSE(effects().isPlaying());
    manager().SetMusicVolume(0.5f);  // no mixer: the source and the store still follow
    EXPECT_EQ(music().volume(), 0.5f);
    EXPECT_EQ(onDisk().getFloat(AudioManager::MUSIC_VOLUME_KEY), 0.5f);

    // From here on effects() and music() must not be called: they dereference the manager's source
    // references, whose objects are being destroyed.
    world().destroy(effects().entity());
    world().destroy(music().entity());
    // Lets a frame pass, so the requests below meet sources that are already gone.
    h().step();
    manager().PlayGameplayMusic();
    manager().PlaySFX(presentation().resources().audioClip("ButtonPress"));
    manager().SetSFXVolume(0.5f);
    manager().SetMusicMute(true);
    manager().StopMusic();
    EXPECT_EQ(problems(), std::vector<std::string>{}) << "sources gone: nothing plays and nothing fails";
}

// ---- effects ----------------------------------------------------------------------------

TEST_F(AudioManagerTest, EffectsPlayOnceAtTheSquareOfTheirVolumeAndNotAtAllWhenMuted) {
    start();
    manager().SetSFXVolume(0.5f);
    manager().PlayButtonPress();
    manager().PlayButtonPress();
    EXPECT_EQ(effects().oneShotsPlaying(), 2u) << "effects play on top of each other";
    EXPECT_EQ(effectsHeard(" x0.50"), 2u) << "scaled by the effects volume";
    EXPECT_EQ(effects().volume(), 0.5f) << "on a source at that volume too: heard at 0.25";

    manager().SetSFXMute(true);
    // Gives the two earlier effects time to end; otherwise isPlaying() could still be true because
    // of them.
    h().stepSeconds(1);
    manager().PlayButtonPress();
    EXPECT_FALSE(effects().isPlaying()) << "a muted effect does not start at all";
    manager().PlaySFX(nullptr);
    // Still the two plays from before: neither the muted request nor the null clip logged a sound.
    EXPECT_EQ(effectsHeard(""), 2u);
}

// ---- the four settings ------------------------------------------------------------------

struct VolumeCase {
    // One row of the volume table. `stored` is `given` clamped to 0..1, and `decibels` is 20 *
    // log10(stored) with the volume held at 0.0001 or more: 0.5 gives -6.0206, and 0.0001 gives
    // -80. The floor applies to the mixer alone, so 0.00005 is stored as it is while the mixer
    // gets -80.
    const char* name;
    float given;
    float stored;
    float decibels;
};

class VolumeSetters : public AudioManagerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeSetters, ClampStoreAtOnceAndSetTheMixerInDecibels) {
    const VolumeCase c = GetParam();
    start();
    // Member pointers let one loop put music and effects through the same checks. `key` serves
    // both as the settings key and as the mixer's parameter name.
    struct Channel {
        void (AudioManager::*set)(float);
        float (AudioManager::*get)() const;
        std::string_view key;
        engine::AudioSource* source;
    };
    // Built after start(), because music() and effects() need a running manager.
    const std::vector<Channel> channels = {
        {&AudioManager::SetMusicVolume, &AudioManager::MusicVolume, AudioManager::MUSIC_VOLUME_KEY, &music()},
        {&AudioManager::SetSFXVolume, &AudioManager::SFXVolume, AudioManager::SFX_VOLUME_KEY, &effects()},
    };
    for (const Channel& channel : channels) {
        SCOPED_TRACE(std::string(channel.key));
        (manager().*channel.set)(c.given);
        // Exact comparison works since the clamped float is kept unchanged; the decibels go
        // through a logarithm and get a tolerance.
        EXPECT_EQ((manager().*channel.get)(), c.stored);
        EXPECT_EQ(channel.source->volume(), c.stored);
        // The fallback of -1 lies outside 0..1, so a key missing from the file cannot pass as a
        // stored volume.
        EXPECT_EQ(onDisk().getFloat(channel.key, -1), c.stored) << "flushed to the file at once";
        const auto level = mixerLevel(channel.key);
        // The level is optional; this stops the test before an empty one is dereferenced.
        ASSERT_TRUE(level);
        EXPECT_NEAR(*level, c.decibels, 1e-3);
    }
}

// The rows cover both ends of the range, values beyond them, and both sides of the 0.0001 floor.
// Their names become part of the test names, so they must be unique and use just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(AudioManager, VolumeSetters,
                         ::testing::Values(VolumeCase{"full", 1.0f, 1.0f, 0.0f},
                                           VolumeCase{"above_full", 1.7f, 1.0f, 0.0f},
                                           VolumeCase{"half", 0.5f, 0.5f, -6.0206f},
                                           VolumeCase{"tenth", 0.1f, 0.1f, -20.0f},
                                           VolumeCase{"just_above_the_floor", 0.0002f, 0.0002f, -73.9794f},
                                           VolumeCase{"at_the_floor", 0.0001f, 0.0001f, -80.0f},
                                           VolumeCase{"below_the_floor", 0.00005f, 0.00005f, -80.0f},
                                           VolumeCase{"silent", 0.0f, 0.0f, -80.0f},
                                           VolumeCase{"below_silent", -0.2f, 0.0f, -80.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AudioManagerTest, AVolumeThatIsNoNumberChangesNothing) {
    start();
    manager().SetMusicVolume(0.5f);
    // Comparisons with NaN are false, so a plain clamp would let it through. The 0.5 set before it
    // is what the getter, file and mixer must still show.
    manager().SetMusicVolume(std::nanf(""));
    EXPECT_EQ(manager().MusicVolume(), 0.5f);
    EXPECT_EQ(onDisk().getFloat(AudioManager::MUSIC_VOLUME_KEY), 0.5f);
    EXPECT_NEAR(*mixerLevel("MusicVolume"), -6.0206f, 1e-3);
}

TEST_F(AudioManagerTest, MutesStoreOneOrZeroAtOnceAndLeaveTheMixerAlone) {
    start();
    manager().PlayGameplayMusic();
    manager().SetMusicMute(true);
    manager().SetSFXMute(true);
    EXPECT_TRUE(music().mute());
    EXPECT_TRUE(effects().mute());
    EXPECT_TRUE(music().isPlaying()) << "the music plays on, silently";
    // The fallback of -1 tells a missing key from a stored 0, which matters for the unmute check
    // at the end.
    EXPECT_EQ(onDisk().getInt(AudioManager::MUSIC_MUTE_KEY, -1), 1);
    EXPECT_EQ(onDisk().getInt(AudioManager::SFX_MUTE_KEY, -1), 1);
    // Muting acts on the sources; both mixer levels stay at 0 dB.
    EXPECT_EQ(mixerLevel("MusicVolume"), 0.0f);
    EXPECT_EQ(mixerLevel("SFXVolume"), 0.0f);
    manager().SetMusicMute(false);
    EXPECT_FALSE(music().mute());
    EXPECT_EQ(onDisk().getInt(AudioManager::MUSIC_MUTE_KEY, -1), 0);
}

// What a stored mute reads as at the next start of the app.
struct StoredMute {
    // `stored` without a value means the key is never written. Exactly 1 counts as muted, so 2 and
    // -1 read as not muted although they are nonzero.
    const char* name;
    std::optional<int> stored;
    bool muted;
};

class StoredMutes : public AudioManagerTest, public ::testing::WithParamInterface<StoredMute> {};

TEST_P(StoredMutes, OnlyAStoredOneIsMuted) {
    const StoredMute c = GetParam();
    if (c.stored) {
        settings().setInt(AudioManager::MUSIC_MUTE_KEY, *c.stored);
        settings().setInt(AudioManager::SFX_MUTE_KEY, *c.stored);
        // Must reach the file before the restart, since the new world shares nothing with the old
        // one but the data folder.
        ASSERT_TRUE(settings().save());
    }
    restartApp();
    start();
    EXPECT_EQ(manager().MusicMuted(), c.muted);
    EXPECT_EQ(manager().SFXMuted(), c.muted);
    EXPECT_EQ(music().mute(), c.muted);
    EXPECT_EQ(effects().mute(), c.muted);
}

INSTANTIATE_TEST_SUITE_P(AudioManager, StoredMutes,
                         ::testing::Values(StoredMute{"absent", std::nullopt, false}, StoredMute{"zero", 0, false},
                                           StoredMute{"one", 1, true}, StoredMute{"two", 2, false},
                                           StoredMute{"minus_one", -1, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AudioManagerTest, StoredVolumesAreReadAsTheyStandAndOnlyANonNumberFallsBackToFull) {
    settings().setFloat(AudioManager::MUSIC_VOLUME_KEY, 1.5f);
    // Saved as NaN on purpose: a setter would refuse it, so it is written straight to the store.
    settings().setFloat(AudioManager::SFX_VOLUME_KEY, std::nanf(""));
    ASSERT_TRUE(settings().save());
    restartApp();
    start();
    EXPECT_EQ(manager().MusicVolume(), 1.5f) << "not clamped on reading";
    // The manager reports the stored 1.5 while its source holds 1.0, so the two may differ after a
    // start.
    EXPECT_EQ(music().volume(), 1.0f) << "the source holds what it can";
    EXPECT_EQ(manager().SFXVolume(), 1.0f);
    EXPECT_EQ(h().log().count("Stored 'SFXVolume' is not a number"), 1u);
    EXPECT_EQ(mixerLevel("MusicVolume"), 0.0f) << "reading leaves the mixer alone";
}

}  // namespace
