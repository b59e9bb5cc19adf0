/*
 * Maps setting names to members of the ad account settings, so that an identifier can be fetched
 * by name. One constant table drives all three public functions: two look a name up through find,
 * and the third lists the names in table order. A setting added to the table is thereby
 * recognised, readable and listed at once.
 */
#include "monetisation/ad_account_ids.h"

#include <array>

namespace {

using engine::services::AdAccountSettings;

// Exactly one of the three member pointers must be set in a row, as it tells which part of the
// settings holds the value.
struct Setting {
    std::string_view name;
    std::string AdAccountSettings::*group = nullptr;  // set for the key, which stands alone
    std::string engine::services::MediationUnits::*mediation = nullptr;
    std::string engine::services::DirectUnits::*direct = nullptr;
};

// The array size has to match the rows: a spare entry would have an empty name and no pointer set.
constexpr std::array<Setting, 11> kSettings{{
    {"mediationSdkKey", &AdAccountSettings::mediationSdkKey, nullptr, nullptr},
    {"mediation.banner", nullptr, &engine::services::MediationUnits::banner, nullptr},
    {"mediation.banner2", nullptr, &engine::services::MediationUnits::banner2, nullptr},
    {"mediation.mediumRectangle", nullptr, &engine::services::MediationUnits::mediumRectangle, nullptr},
    {"mediation.interstitial", nullptr, &engine::services::MediationUnits::interstitial, nullptr},
    {"mediation.rewarded", nullptr, &engine::services::MediationUnits::rewarded, nullptr},
    {"mediation.appOpen", nullptr, &engine::services::MediationUnits::appOpen, nullptr},
    {"direct.appId", nullptr, nullptr, &engine::services::DirectUnits::appId},
    {"direct.banner", nullptr, nullptr, &engine::services::DirectUnits::banner},
    {"direct.interstitial", nullptr, nullptr, &engine::services::DirectUnits::interstitial},
    {"direct.appOpen", nullptr, nullptr, &engine::services::DirectUnits::appOpen},
}};

// Matches the whole name, case included. The result points into the constant table, so it stays
// valid for the whole run.
const Setting* find(std::string_view name) {
    for (const Setting& s : kSettings)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

bool AdAccountIds::isSettingName(std::string_view name) { return find(name) != nullptr; }

// For "direct.banner" the row has neither group nor mediation set, so the last line reads
// account.direct.banner. That line tests nothing and depends on the one-pointer rule. An empty
// optional means an unknown name; a known setting left blank still returns its string.
std::optional<std::string> AdAccountIds::valueOf(const AdAccountSettings& account, std::string_view name) {
    const Setting* s = find(name);
    if (!s) return std::nullopt;
    if (s->group) return account.*(s->group);
    if (s->mediation) return account.mediation.*(s->mediation);
    return account.direct.*(s->direct);
}

std::string AdAccountIds::settingNames() {
    std::string list;
    for (const Setting& s : kSettings) list += (list.empty() ? "" : ", ") + std::string(s.name);
    return list;
}
