/*
 * Walks the keys present in the scene object, matches each against a table of member pointers and
 * stores its text in the member found. A text is parsed and checked as a setting name before it is
 * stored, and a member whose key is absent is not written at all.
 */
#include "monetisation/admob_id.h"

#include <algorithm>
#include <array>
#include <utility>

#include "monetisation/ad_account_ids.h"

void engine::FieldCodec<AdmobId>::read(const nlohmann::json& j, AdmobId& out, const LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object of four texts, got " + jsonTypeName(j));
    const std::array<std::pair<const char*, std::string AdmobId::*>, 4> members{{
        {"ADMOB_APP_ID", &AdmobId::ADMOB_APP_ID},
        {"ADMOB_BANNER_AD_ID", &AdmobId::ADMOB_BANNER_AD_ID},
        {"ADMOB_INTERTITIAL_AD_ID", &AdmobId::ADMOB_INTERTITIAL_AD_ID},
        {"ADMOB_AppOpen_AD_ID", &AdmobId::ADMOB_AppOpen_AD_ID},
    }};
    for (const auto& [key, value] : j.items()) {
        const auto* member = std::find_if(members.begin(), members.end(), [&name = key](const auto& m) { return name == m.first; });
        // Adds the key to the field path, so an error under ADMOB_ID is reported at, for example,
        // ADMOB_ID.ADMOB_APP_ID.
        const LoadContext at{ctx.location.withField(ctx.location.field + "." + key), ctx.world, ctx.entities,
                             ctx.deferred};
        // fail must not return here: member is dereferenced further down.
        if (member == members.end())
            at.fail("unknown key (known: ADMOB_APP_ID, ADMOB_BANNER_AD_ID, ADMOB_INTERTITIAL_AD_ID, ADMOB_AppOpen_AD_ID)");
        std::string text;
        FieldCodec<std::string>::read(value, text, at);
        // The text is not repeated in the message: it might be an identifier.
        if (!AdAccountIds::isSettingName(text))
            at.fail("names no ad account setting; identifiers are account settings, not scene data (settings: " +
                    AdAccountIds::settingNames() + ")");
        out.*(member->second) = std::move(text);
    }
}
