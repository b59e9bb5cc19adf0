/*
 * Holds the app state that the game sets and reads, and decides which links it accepts. openUrl
 * tests a link with isAcceptedUrl; a refused one is only logged, through printable, while an
 * accepted one is logged and appended to openedUrls_. The clock can be swapped at run time, but
 * clock_ stays non-null, which utcNow and localNow depend on.
 */
#include "device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace engine {

namespace {

constexpr std::array acceptedSchemes{std::string_view{"http://"}, std::string_view{"https://"},
                                     std::string_view{"market://"}};
constexpr std::size_t longestLoggedUrl = 200;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // The casts matter: tolower is undefined for negative char values, which bytes above 0x7f
        // can be.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool isSpaceOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text is not refused here.
    return byte <= 0x20 || byte == 0x7f;
}

// A refused address is outside input: shown with control bytes escaped and cut short.
std::string printable(std::string_view url) {
    std::string out;
    for (const char c : url.substr(0, longestLoggedUrl)) {
        if (isSpaceOrControl(c) && c != ' ') {
            char escaped[8];
            // A tab becomes \x09: four characters and the terminator, within the eight.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    if (url.size() > longestLoggedUrl) out += "...";
    return out;
}

}  // namespace

Device::Device(Log& log, DeviceConfig config, std::shared_ptr<const WallClock> clock)
    : log_(log),
      clock_(clock ? std::move(clock) : std::make_shared<SystemWallClock>()),
      defaultFrameRate_(config.defaultFrameRate),
      targetFrameRate_(config.defaultFrameRate),
      systemMemoryMb_(std::max(0, config.systemMemoryMb)),
      reachability_(config.reachability) {}

void Device::quit() {
    if (!quitRequested_) log_.debug("Device: quit requested");
    quitRequested_ = true;
}

void Device::setTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : defaultFrameRate_;
}

bool Device::isAcceptedUrl(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), isSpaceOrControl)) return false;
    return std::any_of(acceptedSchemes.begin(), acceptedSchemes.end(), [url](std::string_view scheme) {
        return startsWithIgnoringCase(url, scheme) && url.size() > scheme.size() && url[scheme.size()] != '/';
    });
}

bool Device::openUrl(std::string_view url) {
    if (!isAcceptedUrl(url)) {
        log_.warning("Device: refused to open the link \"" + printable(url) +
                     "\" (only http, https and market links without spaces are opened)");
        return false;
    }
    openedUrls_.emplace_back(url);
    log_.debug("Device: opening link " + std::string(url));
    return true;
}

void Device::setSystemMemoryMb(int megabytes) { systemMemoryMb_ = std::max(0, megabytes); }

void Device::setClock(std::shared_ptr<const WallClock> clock) {
    // Null keeps the current clock.
    if (clock) clock_ = std::move(clock);
}

std::string_view reachabilityName(Reachability reachability) {
    switch (reachability) {
        case Reachability::NotReachable: return "NotReachable";
        case Reachability::ViaCarrier: return "ViaCarrier";
        case Reachability::ViaLocalNetwork: return "ViaLocalNetwork";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

}  // namespace engine
