/*
 * Checks when offscreen markers count as shown and what they log about it. A marker shows while it
 * is enabled and its entity is active; the presentation system keeps the list of shown markers,
 * and each change writes a debug line. The tests compare that list and those lines after switching
 * markers and entities.
 */
#include "presentation/offscreen_marker.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

class MarkerTest : public PresentationTest {
protected:
    // Picks out debug lines that begin with "marker "; rfind with position 0 looks at the start of
    // the text alone.
    std::vector<std::string> markerLines() {
        std::vector<std::string> lines;
        for (const auto& line : h.log().lines())
            if (line.level == engine::LogLevel::Debug && line.text.rfind("marker ", 0) == 0) lines.push_back(line.text);
        return lines;
    }
    std::vector<std::string> shownPaths() const {
        std::vector<std::string> paths;
        for (const engine::OffscreenMarker* marker : system.shownMarkers()) paths.push_back(marker->entity().path());
        return paths;
    }
    engine::OffscreenMarker& marker(std::string_view path) { return h.component<engine::OffscreenMarker>(path); }

    // Key1 and Key2 start disabled, Door enabled. Key2 names no further settings and so shows the
    // defaults.
    static constexpr const char* kKeys = R"({"entities": [{"name": "Keys", "children": [
        {"name": "Key1", "components": [{"type": "OffscreenMarker", "enabled": false, "color": [1, 0.5, 0, 1],
                                         "showBox": false, "showArrow": true, "showDistance": false}]},
        {"name": "Key2", "components": [{"type": "OffscreenMarker", "enabled": false}]}]},
        {"name": "Door", "components": [{"type": "OffscreenMarker"}]}]})";
};

TEST_F(MarkerTest, HoldsItsSceneSettings) {
    h.load(kKeys);
    const engine::OffscreenMarker& chosen = marker("Keys/Key1");
    EXPECT_EQ(chosen.color, (engine::Color{1, 0.5f, 0, 1}));
    EXPECT_FALSE(chosen.showBox);
    EXPECT_TRUE(chosen.showArrow);
    EXPECT_FALSE(chosen.showDistance);
    const engine::OffscreenMarker& plain = marker("Keys/Key2");
    EXPECT_TRUE(plain.showBox && plain.showArrow && plain.showDistance) << "all three choices are on by default";
}

TEST_F(MarkerTest, ShowsWhileEnabledOnAnActiveEntityWithOneLineEachWay) {
    h.load(kKeys);
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"Door"})) << "a marker enabled in the scene shows from the load";
    EXPECT_FALSE(marker("Keys/Key1").showing());
    h.log().clear();

    marker("Keys/Key1").setEnabled(true);
    // The repeat must neither list the marker twice nor write a second line.
    marker("Keys/Key1").setEnabled(true);
    EXPECT_TRUE(marker("Keys/Key1").showing());
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"Door", "Keys/Key1"}));

    // Switches the parent, not the marker's own entity. Key1 stays enabled meanwhile, which is why
    // it shows again with the parent, while the disabled Key2 writes no line.
    h.entity("Keys").setActive(false);
    EXPECT_FALSE(marker("Keys/Key1").showing()) << "an inactive entity has nothing to point at";
    h.entity("Keys").setActive(true);
    marker("Door").setEnabled(false);
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"Keys/Key1"}));
    EXPECT_EQ(markerLines(), (std::vector<std::string>{"marker shown: Keys/Key1", "marker hidden: Keys/Key1",
                                                       "marker shown: Keys/Key1", "marker hidden: Door"}))
        << "one line per change, none for a repeated enable";
}

TEST_F(MarkerTest, ADestroyedMarkerLeavesTheShownList) {
    h.load(kKeys);
    marker("Keys/Key2").setEnabled(true);
    // Destroys the parent, so the shown marker goes as part of its child. The list is read after a
    // step.
    h.world().destroy(h.entity("Keys"));
    h.step();
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"Door"}));
}

}  // namespace
