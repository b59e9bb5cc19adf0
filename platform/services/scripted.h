#pragma once

#include <deque>

namespace engine::services {

// What a stand-in does the next times something is asked of it: the queued
// outcomes first, in order, then the standing outcome for every later request.
// Not synchronised; the owner guards it.
template <class Outcome>
struct Scripted {
    Outcome standing{};
    std::deque<Outcome> queued;

    Outcome take() {
        if (queued.empty()) return standing;
        Outcome next = std::move(queued.front());
        queued.pop_front();
        return next;
    }
};

}  // namespace engine::services
