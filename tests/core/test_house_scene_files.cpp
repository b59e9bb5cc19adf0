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

    // A world of its own, with the text as its only scene.
    resetHouseStatics();
    house_test::HouseHarness writtenOut;
    ASSERT_TRUE(writtenOut.world().loadSceneTextNow(text, "Tease"));
    EXPECT_EQ(engine::testing::dumpScene(*writtenOut.world().activeScene()), variant);
}

// The gameplay track that the house starts runs on through a load of the other house scene, unbroken.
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

// The ad manager, the remote configuration and the audio manager come from the
// first scene of the build list; a house scene loaded on its own has none, and
// started as the road reaches it has one of each, kept across loads.
TEST_F(HouseSceneFiles, TheHouseScenesCarryNoServicesOfTheirOwn) {
    for (const char* scene : {"School Env", "Tease"}) {
        SCOPED_TRACE(scene);
        resetHouseStatics();
        house_test::HouseHarness alone;
        ASSERT_TRUE(alone.world().loadSceneNow(scene));
        EXPECT_EQ(alone.world().findFirst<Ads_Manager>(true), nullptr);
        EXPECT_EQ(alone.world().findFirst<RemoteConfigurationSetting>(true), nullptr);
        EXPECT_EQ(alone.world().findFirst<AudioManager>(true), nullptr);

        resetHouseStatics();
        house_test::HouseHarness onTheRoad;
        ASSERT_TRUE(onTheRoad.world().startAt(scene));
        EXPECT_EQ(onTheRoad.world().findAll<Ads_Manager>(true).size(), 1u);
        EXPECT_EQ(onTheRoad.world().findAll<RemoteConfigurationSetting>(true).size(), 1u);
        EXPECT_EQ(onTheRoad.world().findAll<AudioManager>(true).size(), 1u);
        EXPECT_EQ(onTheRoad.world().findFirst<Ads_Manager>()->entity().scene(), &onTheRoad.world().persistentScene());
        EXPECT_EQ(onTheRoad.world().findFirst<AudioManager>()->entity().scene(), &onTheRoad.world().persistentScene());
    }
}

}  // namespace
