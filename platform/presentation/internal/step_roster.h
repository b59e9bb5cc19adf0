#pragma once

#ifndef DORKA_PRESENTATION_INTERNAL
#error "presentation/internal/ is private to the presentation library: include the public presentation headers instead"
#endif

#include <cstddef>
#include <cstdint>
#include <vector>

#include "presentation/step_slots.h"

namespace engine {

// The live elements of one kind that a system advances each frame, in the
// order they joined. Leaving blanks the entry and the roster closes the gaps
// after the pass, so elements may join and leave while it is being walked
// (those that join during a pass are visited in it only if the walk reaches them).
template <class T, RosterSlot T::*Slot>
class StepRoster {
public:
    void join(T& element) {
        RosterSlot& slot = element.*Slot;
        if (slot.joined()) return;
        slot.index = entries_.size();
        entries_.push_back(&element);
    }
    void leave(T& element) {
        RosterSlot& slot = element.*Slot;
        if (!slot.joined()) return;
        entries_[slot.index] = nullptr;
        slot.index = SIZE_MAX;
        dirty_ = true;
    }
    template <class F>
    void forEach(F&& visit) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (T* element = entries_[i]) visit(*element);
        compact();
    }
    std::size_t size() const { return entries_.size(); }
    const std::vector<T*>& entries() const { return entries_; }
    // The element at a place; none once it has left.
    T* at(std::size_t index) const { return index < entries_.size() ? entries_[index] : nullptr; }
    // Closes the gaps left by elements that left (forEach does it after its walk).
    void compact() {
        if (!dirty_) return;
        dirty_ = false;
        std::size_t kept = 0;
        for (T* element : entries_) {
            if (!element) continue;
            (element->*Slot).index = kept;
            entries_[kept++] = element;
        }
        entries_.resize(kept);
    }

private:
    std::vector<T*> entries_;
    bool dirty_ = false;
};

}  // namespace engine
