#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/field_codec.h"

namespace engine {

// How a curve reads before its first key and after its last one.
enum class CurveWrap { Clamp, Loop, PingPong };

template <>
struct EnumNames<CurveWrap> {
    static constexpr std::array<std::pair<std::string_view, CurveWrap>, 3> values{
        {{"Clamp", CurveWrap::Clamp}, {"Loop", CurveWrap::Loop}, {"PingPong", CurveWrap::PingPong}}};
};

// One key of a curve: a value at a time and the slopes (value per second)
// arriving at it and leaving it. An infinite slope makes the segment a step.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A float function of a float made of keys joined by cubic Hermite segments:
// between keys k0 and k1, with s = (t - t0) / (t1 - t0) and d = t1 - t0,
//   value = h00(s) v0 + h10(s) d out0 + h01(s) v1 + h11(s) d in1,
// h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
// Keys are sorted by time, no two at the same time. A curve without keys reads 0.
class Curve {
public:
    Curve() = default;
    // Throws std::invalid_argument when the keys are not in strictly rising time order.
    explicit Curve(std::vector<CurveKey> keys, CurveWrap before = CurveWrap::Clamp, CurveWrap after = CurveWrap::Clamp);

    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }

    const std::vector<CurveKey>& keys() const { return keys_; }
    CurveWrap preWrap() const { return before_; }
    CurveWrap postWrap() const { return after_; }
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Checks key order; an empty text means the keys are fine.
    static std::string keyProblem(const std::vector<CurveKey>& keys);

private:
    float wrapTime(float time) const;
    float evaluateSegment(const CurveKey& a, const CurveKey& b, float time) const;

    std::string name_;
    std::vector<CurveKey> keys_;
    CurveWrap before_ = CurveWrap::Clamp;
    CurveWrap after_ = CurveWrap::Clamp;
};

}  // namespace engine
