/*
 * Keeps each started coroutine under an id and resumes it once the wait it recorded is met. A
 * resume runs to the next suspension; the id is then filed in the list or heap for that wait, or
 * the coroutine is destroyed. Those queues hold only ids, so a stopped routine leaves a stale id
 * that is skipped when it comes up. Entries point at their owner without owning it, so stopAll
 * must run before a component goes away.
 */
#include "routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/component.h"
#include "engine/log.h"

namespace engine {

namespace {
// Due times are sums of frame deltas; allow for their rounding.
constexpr double kDueSlack = 1e-9;

std::string describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& [id, entry] : live_) entry.handle.destroy();
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine, const RoutineClock& clock) {
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    const std::uint64_t id = nextId_++;
    // The entry must exist before the first resume, which looks it up by id. That first step may
    // already finish the routine; the returned id then matches nothing and stopping it does
    // nothing.
    live_.emplace(id, Entry{handle, &owner, clock.frame});
    owner.routineIds_.push_back(id);
    resume(id, clock);
    return RoutineId{id};
}

void RoutineScheduler::stop(RoutineId id) {
    auto it = live_.find(id.value);
    if (it == live_.end()) return;
    // A coroutine frame must not be destroyed while it is executing, so a routine that stops
    // itself is only marked here, and resume finishes it once it suspends.
    if (it->second.running) {
        it->second.stopRequested = true;
        return;
    }
    finish(id.value);
}

void RoutineScheduler::stopAll(Component& owner) {
    // Taking the list out first lets the loop put running ids back without changing what it walks.
    const std::vector<std::uint64_t> ids = std::move(owner.routineIds_);
    owner.routineIds_.clear();
    for (const std::uint64_t id : ids) {
        auto it = live_.find(id);
        if (it == live_.end()) continue;
        if (it->second.running) {
            // Still on the stack: it ends when control comes back to the scheduler.
            it->second.stopRequested = true;
            owner.routineIds_.push_back(id);
            continue;
        }
        it->second.handle.destroy();
        live_.erase(it);
    }
}

void RoutineScheduler::resume(std::uint64_t id, const RoutineClock& clock) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    it->second.running = true;
    const Routine::Handle handle = it->second.handle;
    // Clears the wait just served, so that afterwards the promise shows only what this step asked
    // for.
    handle.promise().wait = {};
    handle.resume();
    // The routine may have started others, so look the entry up again.
    Entry& entry = live_.at(id);
    entry.running = false;
    if (handle.promise().error) {
        log_.error("A routine of '" + entry.owner->describe() + "' failed: " + describeError(handle.promise().error));
        finish(id);
        return;
    }
    // A suspension that recorded no wait would sit in no queue and never wake, so it ends the
    // routine too.
    if (handle.done() || entry.stopRequested || handle.promise().wait.kind == Wait::Kind::None) {
        finish(id);
        return;
    }
    file(id, entry, clock);
}

void RoutineScheduler::file(std::uint64_t id, Entry& entry, const RoutineClock& clock) {
    // The frame number keeps a routine from resuming twice in one frame: a wait of 0 seconds filed
    // in frame 10 is due at once but resumes in frame 11 at the earliest.
    entry.filedFrame = clock.frame;
    const Wait& wait = entry.handle.promise().wait;
    switch (wait.kind) {
        case Wait::Kind::NextFrame: nextFrame_.push_back(id); break;
        case Wait::Kind::Until: until_.push_back(id); break;
        case Wait::Kind::ScaledSeconds: scaled_.push({clock.scaledTime + std::max(0.0, wait.seconds), id}); break;
        case Wait::Kind::RealSeconds: real_.push({clock.realTime + std::max(0.0, wait.seconds), id}); break;
        case Wait::Kind::None: break;
    }
}

void RoutineScheduler::finish(std::uint64_t id) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    auto& ids = it->second.owner->routineIds_;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    it->second.handle.destroy();
    live_.erase(it);
}

void RoutineScheduler::resumeDue(const RoutineClock& clock) {
    // Conditions are checked last, so they see what the routines resumed before them changed in
    // this frame.
    resumeList(nextFrame_, clock, false);
    resumeTimed(scaled_, clock.scaledTime, clock);
    resumeTimed(real_, clock.realTime, clock);
    resumeList(until_, clock, true);
}

void RoutineScheduler::resumeList(std::vector<std::uint64_t>& list, const RoutineClock& clock, bool conditional) {
    std::vector<std::uint64_t> waiting;
    // Resumed routines may file themselves in this same list, so the loop walks a detached copy.
    waiting.swap(list);
    for (const std::uint64_t id : waiting) {
        auto it = live_.find(id);
        if (it == live_.end()) continue;
        Entry& entry = it->second;
        // The frame test comes first, so a condition is not called in the frame that filed it. An
        // empty condition counts as met.
        const bool due = entry.filedFrame < clock.frame &&
                         (!conditional || !entry.handle.promise().wait.condition ||
                          entry.handle.promise().wait.condition());
        if (due)
            resume(id, clock);
        else
            list.push_back(id);
    }
}

void RoutineScheduler::resumeTimed(TimedHeap& heap, double now, const RoutineClock& clock) {
    std::vector<Timed> notYet;
    // Ten steps of 0.1 add up to slightly under 1.0, so without the slack a one-second wait would
    // resume a frame late.
    while (!heap.empty() && heap.top().due <= now + kDueSlack) {
        const Timed timed = heap.top();
        heap.pop();
        auto it = live_.find(timed.id);
        if (it == live_.end()) continue;
        if (it->second.filedFrame >= clock.frame) {
            // Set aside until the loop ends; pushed back now, it would return to the top and the
            // loop would not finish.
            notYet.push_back(timed);
            continue;
        }
        resume(timed.id, clock);
    }
    for (const Timed& timed : notYet) heap.push(timed);
}

}  // namespace engine
