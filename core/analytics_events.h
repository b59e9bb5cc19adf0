#pragma once

#include <string_view>

namespace engine {
class World;
}

// Logs an analytics event without parameters, when the world has its outside services.
void logAnalyticsEvent(engine::World& world, std::string_view name);
