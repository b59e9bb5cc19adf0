#pragma once

// The direct network's identifiers of the ad manager, as one record of four
// texts. In scene data each text names an account setting (see
// ad_account_ids.h); the ad manager puts the account's values in their place
// when it is created. The ad manager never reads ADMOB_APP_ID.
//
//   "ADMOB_ID": {"ADMOB_APP_ID": "direct.appId", "ADMOB_BANNER_AD_ID": "direct.banner",
//                "ADMOB_INTERTITIAL_AD_ID": "direct.interstitial", "ADMOB_AppOpen_AD_ID": "direct.appOpen"}

#include <string>

#include "engine/field_codec.h"

struct AdmobId {
    std::string ADMOB_APP_ID = "direct.appId";
    std::string ADMOB_BANNER_AD_ID = "direct.banner";
    std::string ADMOB_INTERTITIAL_AD_ID = "direct.interstitial";
    std::string ADMOB_AppOpen_AD_ID = "direct.appOpen";
};

// Scene data: an object with any of the four texts; a text left out keeps its
// setting name above. Other keys, or texts that name no account setting, fail
// with an error naming the file, entity, component and field.
template <>
struct engine::FieldCodec<AdmobId> {
    static void read(const nlohmann::json& j, AdmobId& out, const LoadContext& ctx);
};
