/*
 * Hands a named event to the world's analytics service, and drops it silently when the services or
 * their analytics part are absent.
 */
#include "core/analytics_events.h"

#include <string>

#include "engine/world.h"
#include "services/analytics.h"
#include "services/services_system.h"

void logAnalyticsEvent(engine::World& world, std::string_view name) {
    if (engine::services::Services* services = engine::services::servicesOf(world); services && services->analytics)
        services->analytics->logEvent(std::string(name));
}
