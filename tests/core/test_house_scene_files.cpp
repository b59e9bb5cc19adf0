#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "audio/audio_manager.h"
#include "core/game_controll.h"
#include "core/interact.h"
#include "house_fixture.h"
#include "presentation/audio_source.h"
#include "testing/scene_dump.h"

namespace {

class HouseSceneFiles : public house_test::HouseTest {
protected:
    std::string dumpActive() { return engine::testing::dumpScene(*world().activeScene()); }
};

// "Tease" is written as a variant of "School Env"; it must build exactly as
// the house file with its two tease switches turned on.
TEST_F(HouseSceneFiles, TeaseBuildsAsSchoolEnvWithItsTeaseSwitchesOn) {
    std::ifstream file(std::string(DORKA_SCENE_DIR) + "/school_env.json");
    std::ostringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    int switched = 0;
    const std::string off = "\"tease\": false";
    for (auto at = text.find(off); at != std::string::npos; at = text.find(off, at)) {
        text.replace(at, off.size(), "\"tease\": true");
        ++switched;
    }
    ASSERT_EQ(switched, 2);
    load("Tease");
    const std::string variant = dumpActive();
    EXPECT_TRUE(world().findFirst<GameControll>()->tease);
    EXPECT_TRUE(h().component<Interact>("Player/Camera").tease);
    EXPECT_EQ(h().entity("Canvas/GameControllPanel/Joystick/Knob").layer(), *world().buildList().layer("UI"));

    // A world of its own, so that the persistent managers are built there too.
    resetHouseStatics();
    house_test::HouseHarness writtenOut;
    ASSERT_TRUE(writtenOut.world().loadSceneTextNow(text, "Tease"));
    EXPECT_EQ(engine::testing::dumpScene(*writtenOut.world().activeScene()), variant);
}

// The house brings the lasting audio manager with it; the gameplay track that the
// house starts runs on through a load of the other house scene, unbroken.
TEST_F(HouseSceneFiles, TheGameplayTrackRunsOnThroughALoadOfTheOtherHouseScene) {
    start();
    const AudioManager* audio = AudioManager::Instance.get();
    ASSERT_NE(audio, nullptr);
    const engine::AudioSource* music = audio->musicSource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip()->name, "GameplayMusic");
    EXPECT_TRUE(music->isPlaying());
    stepSeconds(1);
    start("Tease");
    EXPECT_EQ(AudioManager::Instance.get(), audio);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(music->time(), 0.9f);
    EXPECT_EQ(h().log().count("sound: AudioManager/MusicSource plays \"GameplayMusic\""), 1u);
}

}  // namespace
