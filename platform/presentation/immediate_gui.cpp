/*
 * Lays out and records GUI controls as they are called between beginPass and endPass. A stack of
 * groups holds one cursor each; buttons, labels and spaces take their place from the top group and
 * move its cursor on, and a closed group other than an area passes its size to its parent. endPass
 * publishes the finished list, which the lookups read until the next pass ends.
 */
#include "immediate_gui.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

void ImmediateGui::beginPass(const Vec2& screenSize) {
    screen_ = screenSize;
    current_.clear();
    groups_.clear();
    // The base group covers the screen from its corner. No control opened it, hence SIZE_MAX, and
    // closeGroup refuses to pop it.
    groups_.push_back({{0, 0}, {0, 0}, {0, 0}, false, SIZE_MAX, GuiControl::Kind::Vertical});
    // Only presses queued before this point count; one queued during the pass waits for the next.
    armed_ = std::move(queued_);
    queued_.clear();
    inPass_ = true;
}

void ImmediateGui::endPass() {
    inPass_ = false;
    // Buttons remove the presses they take, so what is left matched none.
    for (const auto& caption : armed_) log_.warning("GUI: no button '" + caption + "' to press in this pass");
    armed_.clear();
    if (groups_.size() > 1) log_.warning("GUI: a pass ended with " + std::to_string(groups_.size() - 1) + " group(s) still open");
    groups_.clear();
    last_ = std::move(current_);
    current_.clear();
}

// Sizes add up along the group's direction and the largest counts across it: 100x20 and 50x30 in a
// row give an extent of 150x30.
void ImmediateGui::advance(Group& group, const Vec2& size) {
    if (group.horizontal) {
        group.cursor.x += size.x;
        group.extent.x += size.x;
        group.extent.y = std::max(group.extent.y, size.y);
    } else {
        group.cursor.y += size.y;
        group.extent.y += size.y;
        group.extent.x = std::max(group.extent.x, size.x);
    }
}

Rect ImmediateGui::place(GuiSize size, float defaultWidth) {
    if (groups_.empty()) groups_.push_back({});
    Group& group = groups_.back();
    const Rect rect{group.cursor.x, group.cursor.y, size.width > 0 ? size.width : defaultWidth,
                    size.height > 0 ? size.height : kDefaultHeight};
    advance(group, {rect.width, rect.height});
    return rect;
}

void ImmediateGui::openGroup(GuiControl::Kind kind, bool horizontal, const Rect& at, const Vec2& origin) {
    current_.push_back({kind, {}, at, {}, false});
    // The opener is kept as an index because current_ may reallocate as the contents are recorded.
    groups_.push_back({origin, origin, {0, 0}, horizontal, current_.size() - 1, kind});
}

void ImmediateGui::closeGroup(GuiControl::Kind kind) {
    // A close that does not match the innermost group is ignored, leaving the stack as it was.
    if (groups_.size() <= 1 || groups_.back().kind != kind) {
        log_.warning("GUI: a group was closed that is not open");
        return;
    }
    const Group closed = groups_.back();
    groups_.pop_back();
    GuiControl& opener = current_[closed.control];
    // The size of a row or column is known only now, so its recorded rect is filled in here; areas
    // and scroll views keep the size they were given.
    if (kind == GuiControl::Kind::Horizontal || kind == GuiControl::Kind::Vertical) {
        opener.rect.width = closed.extent.x;
        opener.rect.height = closed.extent.y;
    }
    // An area has a fixed place on the screen, so it takes no room in its parent.
    if (kind != GuiControl::Kind::Area) advance(groups_.back(), {opener.rect.width, opener.rect.height});
}

void ImmediateGui::beginArea(const Rect& area) { openGroup(GuiControl::Kind::Area, false, area, area.min()); }
void ImmediateGui::endArea() { closeGroup(GuiControl::Kind::Area); }

Vec2 ImmediateGui::beginScrollView(const Vec2& scrollPosition, GuiSize size) {
    const Group& parent = groups_.empty() ? Group{} : groups_.back();
    // Without a size the view reaches to the screen's edge: a cursor at x = 100 on a screen 960
    // wide leaves 860.
    const Rect at{parent.cursor.x, parent.cursor.y, size.width > 0 ? size.width : screen_.x - parent.cursor.x,
                  size.height > 0 ? size.height : screen_.y - parent.cursor.y};
    // Only the contents shift: with the view at y = 0 and a scroll of 50, the first control lies
    // at y = -50.
    openGroup(GuiControl::Kind::ScrollView, false, at, at.min() - scrollPosition);
    return scrollPosition;
}

void ImmediateGui::endScrollView() { closeGroup(GuiControl::Kind::ScrollView); }

void ImmediateGui::beginHorizontal() {
    const Vec2 at = groups_.empty() ? Vec2(0, 0) : groups_.back().cursor;
    openGroup(GuiControl::Kind::Horizontal, true, {at.x, at.y, 0, 0}, at);
}
void ImmediateGui::endHorizontal() { closeGroup(GuiControl::Kind::Horizontal); }

void ImmediateGui::beginVertical() {
    const Vec2 at = groups_.empty() ? Vec2(0, 0) : groups_.back().cursor;
    openGroup(GuiControl::Kind::Vertical, false, {at.x, at.y, 0, 0}, at);
}
void ImmediateGui::endVertical() { closeGroup(GuiControl::Kind::Vertical); }

bool ImmediateGui::button(std::string_view caption, GuiSize size) {
    const Rect rect = place(size, kDefaultWidth);
    bool pressed = false;
    if (const auto it = std::find(armed_.begin(), armed_.end(), caption); it != armed_.end()) {
        // Each press serves one button: of two with the same caption the first called takes it,
        // and a second queued press goes to the other.
        armed_.erase(it);
        pressed = true;
    }
    current_.push_back({GuiControl::Kind::Button, std::string(caption), rect, buttonStyle_, pressed});
    return pressed;
}

void ImmediateGui::label(std::string_view text, GuiSize size) {
    const Rect rect = place(size, kDefaultWidth);
    current_.push_back({GuiControl::Kind::Label, std::string(text), rect, labelStyle_, false});
}

void ImmediateGui::space(float pixels) {
    if (groups_.empty()) return;
    Group& group = groups_.back();
    // Has length only along the group's direction, so it never widens a column or heightens a row.
    const Rect rect{group.cursor.x, group.cursor.y, group.horizontal ? pixels : 0, group.horizontal ? 0 : pixels};
    advance(group, {rect.width, rect.height});
    current_.push_back({GuiControl::Kind::Space, {}, rect, {}, false});
}

void ImmediateGui::press(std::string caption) { queued_.push_back(std::move(caption)); }

const GuiControl* ImmediateGui::findButton(std::string_view caption) const {
    // Searches the last finished pass, not the one under way. The pointer holds only until the
    // next endPass replaces the list.
    for (const auto& c : last_)
        if (c.kind == GuiControl::Kind::Button && c.text == caption) return &c;
    return nullptr;
}

std::vector<std::string> ImmediateGui::buttonCaptions() const {
    std::vector<std::string> captions;
    for (const auto& c : last_)
        if (c.kind == GuiControl::Kind::Button) captions.push_back(c.text);
    return captions;
}

}  // namespace engine
