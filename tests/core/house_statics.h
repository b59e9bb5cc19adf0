#pragma once

// Puts back every static that the house scenes touch, so that each test or
// benchmark run starts as a fresh app would.

#include "audio/audio_manager.h"
#include "core/game_controll.h"
#include "frontend/main_menu_handler.h"
#include "missions/heli_manager.h"
#include "missions/time_controller.h"
#include "monetisation/ads_manager.h"
#include "monetisation/player_pref_manager.h"
#include "monetisation/remote_configuration_setting.h"

inline void resetHouseStatics() {
    GameControll::ResetStatics();
    HeliManager::ResetStatics();
    TimeController::Instance.reset();
    Ads_Manager::ResetSharedState();
    RemoteConfigurationSetting::RestoreCompiledInDefaults();
    AudioManager::Instance.reset();
    MainMenuHandler::ResetStatics();
    PlayerPrefManager::ResetStatics();
}
