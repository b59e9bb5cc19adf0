/*
 * Checks the lines the observer writes when panels, texts and sounds change. The changes are made
 * straight on entities and components, without stepping frames, and the lines are read from the
 * log or, once a listener is set, from the listener.
 */
#include "presentation/audio_source.h"
#include "presentation/text.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

TEST_F(PresentationTest, TheObserverWritesOneLinePerVisibleChangeAndCanBeSwitchedOff) {
    h.load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
        {"name": "Pause", "active": false, "components": [{"type": "UiRect"}], "children": [
          {"name": "Title", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Paused"}]}]}]},
        {"name": "World"},
        {"name": "Radio", "components": [{"type": "AudioSource", "clip": "Music", "mute": true}]}]})");
    EXPECT_EQ(seen(), (std::vector<std::string>{"sound: Radio plays \"Music\" (muted)"})) << "a load shows no panels";
    h.log().clear();
    h.entity("Canvas/Pause").setActive(true);
    h.entity("Canvas/Pause/Title").setActive(false);
    h.entity("World").setActive(false);
    // Title is switched off by now, and its new text is still reported.
    h.component<engine::Text>("Canvas/Pause/Title").setText("Resume?");
    h.entity("Canvas").setActive(false);
    EXPECT_EQ(seen(), (std::vector<std::string>{"panel shown: Canvas/Pause", "panel hidden: Canvas/Pause/Title",
                                                "text: Canvas/Pause/Title = \"Resume?\"", "panel hidden: Canvas"}))
        << "only the entity switched, and only entities with UI";

    std::vector<std::string> heard;
    system.setObservationListener([&](const std::string& line) { heard.push_back(line); });
    h.entity("Canvas").setActive(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"panel shown: Canvas"})) << "a listener takes the lines instead of the log";
    // Both the panel and the sound below would otherwise add a line, so the count stays at 1.
    system.setObserving(false);
    h.entity("Canvas").setActive(false);
    h.component<engine::AudioSource>("Radio").play();
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
