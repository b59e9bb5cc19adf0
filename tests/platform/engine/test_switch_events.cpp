// Calls bound to an object's switch-on and switch-off, as a panel uses them to
// tell another object that it opened or closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/switch_events.h"
#include "engine/world.h"
#include "probes.h"
#include "testing/harness.h"

using engine::testing::Harness;
using probes::trace;

namespace {

// Panel starts switched off under an active Holder. Both lists write to the trace through
// Listener's probe, giving "l:mark:opened" or "l:mark:closed", and the off list also activates
// Other, which starts inactive. Targets are found by "id", not by name.
const char* kPanel = R"({"entities": [
  {"name": "Holder", "children": [
    {"name": "Panel", "active": false, "components": [
      {"type": "SwitchEvents",
       "whenSwitchedOn": [{"target": "listener", "component": "Probe", "method": "MarkText", "arg": "opened"}],
       "whenSwitchedOff": [{"target": "listener", "component": "Probe", "method": "MarkText", "arg": "closed"},
                           {"target": "other", "activate": true}]}]}]},
  {"name": "Listener", "id": "listener", "components": [{"type": "Probe", "label": "l"}]},
  {"name": "Other", "id": "other", "active": false}
]})";

class SwitchEventsTest : public ::testing::Test {
protected:
    Harness h;
    // The component types must be registered before load, which creates components by type name.
    // The trace outlives a single test, so it is cleared first, and again to drop what loading
    // wrote.
    SwitchEventsTest() {
        trace().clear();
        probes::registerProbes(h.world());
        h.world().types().add<engine::SwitchEvents>("SwitchEvents");
        h.load(kPanel);
        trace().clear();
    }
    // Copies the lines before clearing, so each case sees only its own calls.
    std::vector<std::string> drain() {
        auto lines = trace();
        trace().clear();
        return lines;
    }
    // Looked up afresh each time, because loading another scene replaces the entity.
    engine::Entity& panel() { return h.entity("Holder/Panel"); }
};

TEST_F(SwitchEventsTest, EachWayOfSwitchingRunsItsListOnce) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The cases run in order on one scene, each starting from the state the last one left, so
    // moving or removing one changes what later ones should expect.
    const std::vector<Case> cases = {
        {"loaded switched off: nothing runs", [] {}, {}},
        {"switched on", [&] { panel().setActive(true); }, {"l:mark:opened"}},
        {"switched on again while on: no second call", [&] { panel().setActive(true); }, {}},
        {"switched off", [&] { panel().setActive(false); }, {"l:mark:closed"}},
        {"switched off again while off: no second call", [&] { panel().setActive(false); }, {}},
        {"on, then its parent off", [&] {
             // Panel's own flag stays on while its parent is off, which is why switching Holder
             // back on in the next case opens it again.
             panel().setActive(true);
             h.entity("Holder").setActive(false);
         }, {"l:mark:opened", "l:mark:closed"}},
        {"the parent on again", [&] { h.entity("Holder").setActive(true); }, {"l:mark:opened"}},
        {"the component disabled, then enabled", [&] {
             auto* events = panel().component<engine::SwitchEvents>();
             // Disabling the component counts as a switch-off even though its entity stays active.
             events->setEnabled(false);
             events->setEnabled(true);
         }, {"l:mark:closed", "l:mark:opened"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(drain(), c.expected);
    }
    EXPECT_TRUE(h.entity("Other").activeSelf()) << "a switch call in the list ran with the method call";
}

TEST_F(SwitchEventsTest, AnObjectThatGoesAwayRunsNoSwitchOffList) {
    struct Case {
        const char* what;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"destroyed", [&] {
             h.world().destroy(panel());
             // The step runs before the trace is read, so a list that ran late would still be
             // noticed.
             h.step();
         }},
        {"its scene replaced", [&] { h.load(R"({"entities": [{"name": "Next"}]})"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.load(kPanel);
        // Panel must be on, or there would be no switch-off to suppress; the "opened" line this
        // writes is cleared next.
        panel().setActive(true);
        trace().clear();
        c.end();
        const auto lines = drain();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "l:mark:closed"), 0);
        // Other survives the destroyed panel but not the replaced scene, so it is checked only
        // where it still exists.
        if (h.world().findByName("Other")) {
            EXPECT_FALSE(h.entity("Other").activeSelf());
        }
    }
}

}  // namespace
