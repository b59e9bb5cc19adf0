#include "core/constants.h"

#include <algorithm>
#include <limits>

#include "engine/settings_store.h"

void Constants::SetPref(engine::SettingsStore& store, std::string_view KeyName, std::int32_t Value) {
    store.setInt(KeyName, Value);
}

std::int32_t Constants::Getprefs(const engine::SettingsStore& store, std::string_view KeyName) {
    return store.getInt(KeyName, 0);
}

std::int32_t Constants::AddCash(engine::SettingsStore& store, std::int32_t coins) {
    using Limits = std::numeric_limits<std::int32_t>;
    const std::int64_t sum = std::int64_t{Getprefs(store, Cash)} + coins;
    const auto cash = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
    SetPref(store, Cash, cash);
    return cash;
}

void Constants::SetPrefstring(engine::SettingsStore& store, std::string_view KeyName, std::string_view _val) {
    store.setString(KeyName, _val);
}

std::string Constants::Getprefstring(const engine::SettingsStore& store, std::string_view KeyName) {
    return store.getString(KeyName, {});
}

// The store reports a value it refuses (a key that is not valid UTF-8) by
// logging and leaving the key as it was, not by throwing; the only exceptions
// it can raise are allocation failures. Both count as "not stored": the read
// back below catches the first, the handler the second.
bool Constants::SetBoolpref(engine::SettingsStore& store, std::string_view name, bool value) {
    const std::int32_t stored = value ? 1 : 0;
    try {
        store.setInt(name, stored);
    } catch (...) {
        return false;
    }
    return store.getInt(name, 1 - stored) == stored;
}

bool Constants::GetBoolpref(const engine::SettingsStore& store, std::string_view name) {
    return store.getInt(name, 0) == 1;
}

void Constants::DeletePref(engine::SettingsStore& store, std::string_view pref) { store.remove(pref); }
