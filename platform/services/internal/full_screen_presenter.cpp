#include "services/internal/full_screen_presenter.h"

namespace engine::services {

void FullScreenPresenter::enqueue(std::function<bool()> begin) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(begin));
        if (busy_) return;
        busy_ = true;
    }
    beginNext();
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
                return;
            }
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (next && next()) return;
    }
}

}  // namespace engine::services
