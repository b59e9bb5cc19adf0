#pragma once

// Steps the start screens share.

#include <string_view>

#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/settings_store.h"

namespace frontend {

// Shows or hides a panel the scene data may have left unset.
inline void showPanel(const engine::Ref<engine::Entity>& panel, bool shown) {
    if (engine::Entity* entity = panel.get()) entity->setActive(shown);
}

// Stores an acceptance as 1 and writes the store at once: an app closed before
// its next scene load must not ask again.
inline void storeAcceptance(engine::SettingsStore& settings, std::string_view key) {
    settings.setInt(key, 1);
    settings.save();
}

// 0 or absent is not accepted; any other value is.
inline bool accepted(const engine::SettingsStore& settings, std::string_view key) { return settings.getInt(key, 0) != 0; }

}  // namespace frontend
