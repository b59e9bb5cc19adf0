#pragma once

#include <string>

#include "presentation/graphic.h"

namespace engine {

// A text widget. Setting a text other than the one shown is reported to the observer.
//
// Scene data: {"type": "Text", "text": "Lives: 3", "fontSize": 32, "color": [1, 1, 1, 1], "raycastTarget": false}
// Scene methods: "SetText" (text).
class Text : public Graphic {
public:
    int fontSize = 14;

    static void describe(TypeBuilder<Text>& type);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    void SetText(const std::string& text) { setText(text); }

private:
    std::string text_;
};

}  // namespace engine
