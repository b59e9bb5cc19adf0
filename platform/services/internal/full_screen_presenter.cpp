#include "services/internal/full_screen_presenter.h"

namespace engine::services {

FullScreenPresenter::FullScreenPresenter(CallbackDelivery delivery, FocusHandler focus)
    : delivery_(delivery), focus_(std::move(focus)) {}

void FullScreenPresenter::enqueue(std::function<bool()> begin) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(begin));
        if (busy_) return;
        busy_ = true;
    }
    beginNext();
}

bool FullScreenPresenter::tryTake() {
    std::lock_guard lock(mutex_);
    if (busy_) return false;
    busy_ = true;
    return true;
}

void FullScreenPresenter::cover() {
    std::lock_guard lock(mutex_);
    if (covered_) return;
    covered_ = true;
    tellFocus(false);
}

void FullScreenPresenter::finished() { beginNext(); }

bool FullScreenPresenter::busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

void FullScreenPresenter::beginNext() {
    for (;;) {
        std::function<bool()> next;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                busy_ = false;
                if (covered_) {
                    covered_ = false;
                    tellFocus(true);
                }
                return;
            }
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (next && next()) return;
    }
}

void FullScreenPresenter::tellFocus(bool focused) const {
    if (!focus_) return;
    delivery_.deliver(lifetime_, [focus = focus_, focused] { focus(focused); });
}

}  // namespace engine::services
