#pragma once

#ifndef DORKA_PRESENTATION_INTERNAL
#error "presentation/internal/ is private to the presentation library: include the public presentation headers instead"
#endif

#include <cstddef>
#include <cstdint>
#include <vector>

#include "presentation/step_slots.h"

namespace engine {

// Elements filed by the clock reading at which they next need a visit: a
// binary min-heap that knows each element's place, so that re-filing moves
// an element instead of adding a copy. An element is filed at most once.
// The places sit in the schedule's own table (by ticket), so that moving
// entries about the heap touches no element.
template <class T, DueSlot T::*Slot>
class DueSchedule {
public:
    // Files the element at `due`, or moves it there when it is filed already.
    void file(T& element, double due) {
        if (!holds(element)) {
            const std::uint32_t ticket = issue(element);
            places_[ticket] = heap_.size();
            heap_.push_back({due, ticket});
            up(heap_.size() - 1);
            return;
        }
        const std::size_t at = places_[(element.*Slot).ticket];
        const double was = heap_[at].due;
        heap_[at].due = due;
        if (due < was)
            up(at);
        else
            down(at);
    }

    void unfile(T& element) {
        if (!holds(element)) return;
        const std::uint32_t ticket = (element.*Slot).ticket;
        remove(places_[ticket]);
        retire(ticket);
        (element.*Slot).ticket = UINT32_MAX;
    }

    bool holds(const T& element) const {
        const std::uint32_t ticket = (element.*Slot).ticket;
        return ticket < owners_.size() && owners_[ticket] == &element;
    }

    // Takes out every element due at `now` or before and hands it to `take`.
    template <class Take>
    void takeDue(double now, Take&& take) {
        while (!heap_.empty() && heap_.front().due <= now) {
            const std::uint32_t ticket = heap_.front().ticket;
            T& element = *owners_[ticket];
            remove(0);
            retire(ticket);
            (element.*Slot).ticket = UINT32_MAX;
            take(element);
        }
    }

    std::size_t size() const { return heap_.size(); }

private:
    struct Entry {
        double due;
        std::uint32_t ticket;
    };

    std::uint32_t issue(T& element) {
        std::uint32_t ticket;
        if (!spare_.empty()) {
            ticket = spare_.back();
            spare_.pop_back();
            owners_[ticket] = &element;
        } else {
            ticket = static_cast<std::uint32_t>(owners_.size());
            owners_.push_back(&element);
            places_.push_back(0);
        }
        (element.*Slot).ticket = ticket;
        return ticket;
    }
    void retire(std::uint32_t ticket) {
        owners_[ticket] = nullptr;
        spare_.push_back(ticket);
    }
    void remove(std::size_t at) {
        const Entry last = heap_.back();
        heap_.pop_back();
        if (at == heap_.size()) return;
        place(at, last);
        up(at);
        down(places_[last.ticket]);
    }
    void place(std::size_t at, const Entry& entry) {
        heap_[at] = entry;
        places_[entry.ticket] = at;
    }
    void up(std::size_t at) {
        const Entry moving = heap_[at];
        while (at > 0) {
            const std::size_t parent = (at - 1) / 2;
            if (!(moving.due < heap_[parent].due)) break;
            place(at, heap_[parent]);
            at = parent;
        }
        place(at, moving);
    }
    void down(std::size_t at) {
        const Entry moving = heap_[at];
        for (;;) {
            std::size_t child = 2 * at + 1;
            if (child >= heap_.size()) break;
            if (child + 1 < heap_.size() && heap_[child + 1].due < heap_[child].due) ++child;
            if (!(heap_[child].due < moving.due)) break;
            place(at, heap_[child]);
            at = child;
        }
        place(at, moving);
    }

    std::vector<Entry> heap_;
    std::vector<std::size_t> places_;  // by ticket: the entry's place in heap_
    std::vector<T*> owners_;           // by ticket: the element filed under it
    std::vector<std::uint32_t> spare_; // tickets free for reuse
};

}  // namespace engine
