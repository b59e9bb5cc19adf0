#pragma once

// The driver of the ad desk scene ("Ad Desk"): its buttons ask the ad manager
// for banners, the medium rectangle and full-screen ads, and one opens a store
// page the way the main menu's store links do, so that a scripted session
// shows the ads and the return to the app end to end. The game's own scenes
// do not use it.

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"

class AdDesk : public engine::Component {
public:
    // Scene: the page opened; an http(s):// or market:// link.
    std::string storePage = "market://details?id=com.dorka.game";

    static void describe(engine::TypeBuilder<AdDesk>& type);

    // Marks the next return to the app to show an app-open ad, then opens the
    // store page (which leaves the app on a device).
    void OpenStorePage();
};
