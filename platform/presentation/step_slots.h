#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Where a component sits in one of the presentation system's step rosters;
// a component carries one per roster it joins. Only the system reads or
// writes it.
struct RosterSlot {
    std::size_t index = SIZE_MAX;
    bool joined() const { return index != SIZE_MAX; }
};

// A component's ticket in one of the presentation system's due schedules
// (the clock readings at which clip players next need a visit). Only the
// system reads or writes it.
struct DueSlot {
    std::uint32_t ticket = UINT32_MAX;
};

}  // namespace engine
