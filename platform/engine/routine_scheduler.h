#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Component;
class Log;

// The clocks a wait is measured against, read at the routine phase of a frame.
struct RoutineClock {
    std::uint64_t frame = 0;
    double scaledTime = 0;
    double realTime = 0;
};

// Runs every routine of a world. Waiting routines cost nothing per frame: timed
// waits sit in two heaps ordered by due time and only the due ones are touched.
// A wait never resumes in the frame it began; a timed wait resumes in the first
// later frame whose clock has reached its due time.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Log& log) : log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component& owner, Routine routine, const RoutineClock& clock);
    void stop(RoutineId id);
    void stopAll(Component& owner);
    bool isRunning(RoutineId id) const { return live_.count(id.value) != 0; }
    std::size_t liveCount() const { return live_.size(); }

    // Resumes every routine whose wait is over, in the order: next-frame waits,
    // scaled waits, real waits (each by due time, then start order), conditions.
    void resumeDue(const RoutineClock& clock);

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint64_t filedFrame = 0;
        bool running = false;
        bool stopRequested = false;
    };
    struct Timed {
        double due;
        std::uint64_t id;
        bool operator>(const Timed& other) const { return due != other.due ? due > other.due : id > other.id; }
    };
    using TimedHeap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    void resume(std::uint64_t id, const RoutineClock& clock);
    void file(std::uint64_t id, Entry& entry, const RoutineClock& clock);
    void finish(std::uint64_t id);
    void resumeTimed(TimedHeap& heap, double now, const RoutineClock& clock);
    void resumeList(std::vector<std::uint64_t>& list, const RoutineClock& clock, bool conditional);

    Log& log_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Entry> live_;
    std::vector<std::uint64_t> nextFrame_;
    std::vector<std::uint64_t> until_;
    TimedHeap scaled_;
    TimedHeap real_;
};

}  // namespace engine
