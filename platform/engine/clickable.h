#pragma once

namespace engine {

// A component that a pointer press can activate (a UI button). Scripts and
// tests reach one by the path of its entity through World::click, which taps
// the screen where the entity lies: a covered or hidden one is not pressed.
class Clickable {
public:
    virtual ~Clickable() = default;
    // Returns false when the press had no effect (e.g. the button is not interactable).
    virtual bool click() = 0;
};

}  // namespace engine
