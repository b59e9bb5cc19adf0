/*
 * Builds the one-line text of an ad event from its fixed and optional parts.
 */
#include "services/ad_event_record.h"

#include <cstdio>

namespace engine::services {

std::string formatAdEvent(const AdEventRecord& record) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.3f s] ", inSeconds(record.at));
    std::string line = stamp;
    line += record.network;
    // The format decides for both: without it, a unit that is set is not printed either.
    if (record.format) {
        line += ' ';
        line += formatName(*record.format);
        line += " (" + record.unit + ")";
    }
    line += ": " + record.event;
    if (!record.detail.empty()) line += ": " + record.detail;
    return line;
}

}  // namespace engine::services
