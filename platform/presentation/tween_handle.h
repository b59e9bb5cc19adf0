#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/math.h"
#include "presentation/ease.h"

namespace engine {

struct Tween;
struct TweenPool;

// How a looping tween goes on after each pass: from the start again
// (Restart), back to the start (Yoyo), or on from where the pass ended by the
// same distance (Incremental).
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

template <>
struct EnumNames<LoopType> {
    static constexpr std::array<std::pair<std::string_view, LoopType>, 3> values{
        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}}};
};

// A handle to a started tween. It stays safe to use after the tween has
// ended or the service is gone: it then reads as not active and its calls do nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    bool isActive() const;
    // Stops the tween. Without `complete` it stays where it stands (no jump to
    // its end, no completion call); with it the target jumps to the end of the
    // last pass and the completion call runs.
    void kill(bool complete = false);
    // Number of passes in all (0 or 1: one pass; -1: endless) and how each follows the last.
    TweenHandle& setLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& setEase(Ease ease);
    // Runs on real time instead of scaled time.
    TweenHandle& setUnscaled(bool unscaled = true);
    // Starts from `start` instead of the value found when the tween was made; the target moves there at once.
    TweenHandle& from(const Vec3& start);
    // Called when the last pass ends (not on a kill in place); dropped when `owner` expires.
    TweenHandle& onComplete(std::weak_ptr<const void> owner, std::function<void()> done);
    int completedLoops() const;
    double elapsed() const;

private:
    friend class TweenService;
    TweenHandle(std::weak_ptr<TweenPool> pool, std::uint32_t index, std::uint32_t generation)
        : pool_(std::move(pool)), index_(index), generation_(generation) {}
    Tween* get() const;

    std::weak_ptr<TweenPool> pool_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
