#pragma once

// Steps the start screens share.

#include <algorithm>
#include <string_view>

#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/settings_store.h"
#include "presentation/image.h"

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

// The fill (0 to 1) of a bar the scene data may have left unset, kept here too,
// so that a screen waiting for its bar still leads on without it.
class KeptFill {
public:
    float get(const engine::Ref<engine::Image>& bar) const {
        if (const engine::Image* image = bar.get()) return image->fillAmount();
        return fill_;
    }
    // Kept within 0..1, as the image keeps it.
    void set(const engine::Ref<engine::Image>& bar, float fill) {
        fill_ = std::clamp(fill, 0.0f, 1.0f);
        if (engine::Image* image = bar.get()) image->setFillAmount(fill);
    }

private:
    float fill_ = 0;
};

}  // namespace frontend
