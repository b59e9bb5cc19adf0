// The helicopter scene's countdown: its minutes-and-seconds text, its end
// event raised once, its hold in stopped time, and one countdown per scene.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "../core/house_fixture.h"
#include "missions/time_controller.h"
#include "presentation/text.h"

namespace {

// Checks a countdown placed in small JSON scenes through its text, its time left and its end
// event. The countdown scene is built here with a given length, startWith loads it, runs one frame
// and begins counting end events, and the test itself calls StartTimer. Time then passes by
// stepping simulated seconds, so a time scale of 0 holds it. The countdown is looked up anew at
// each call, so the accessor also works after another scene has been loaded.
std::string countdownScene(float total) {
    return R"({"entities": [
      {"name": "Countdown", "components": [{"type": "TimeController", "timerText": "label", "totalTimeInSeconds": )" +
           std::to_string(total) + R"(}]},
      {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
        {"name": "Label", "id": "label", "components": [{"type": "UiRect"}, {"type": "Text", "text": "--:--"}]}]}]})";
}

class Countdown : public house_test::HouseTest {
protected:
    // Loads and listens, but leaves StartTimer to the test. A failed ASSERT in here leaves this
    // helper, not the test.
    void startWith(float total) {
        ASSERT_TRUE(world().loadSceneTextNow(countdownScene(total), "Countdown"));
        h().step();
        countdown().OnTimerFinished.addListener(token_, [this] { ++raised_; });
    }
    TimeController& countdown() { return h().component<TimeController>("Countdown"); }
    std::string text() { return h().component<engine::Text>("Canvas/Label").text(); }

    int raised_ = 0;

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

struct DisplayRow {
    float seconds;
    const char* shows;
};
void PrintTo(const DisplayRow& row, std::ostream* out) { *out << row.seconds << " s"; }

class CountdownDisplay : public Countdown, public ::testing::WithParamInterface<DisplayRow> {};

TEST_P(CountdownDisplay, ShowsWholeMinutesAndSecondsWithTwoDigitsAtLeast) {
    startWith(480);
    EXPECT_EQ(text(), "--:--") << "the scene's text until the countdown starts";
    // Set after loading, because a length of 0 in the scene would be reported and replaced by the
    // default, so the 0 row could not show 00:00.
    countdown().totalTimeInSeconds = GetParam().seconds;
    countdown().StartTimer();
    EXPECT_EQ(text(), GetParam().shows);
}

// Fractions are dropped, not rounded: 479.5 is 7 minutes and 59.5 seconds and shows 07:59. Minutes
// do not roll into hours, so 6000 / 60 shows 100.
INSTANTIATE_TEST_SUITE_P(Texts, CountdownDisplay,
                         ::testing::Values(DisplayRow{480, "08:00"}, DisplayRow{479.5f, "07:59"}, DisplayRow{59.99f, "00:59"},
                                           DisplayRow{0, "00:00"}, DisplayRow{6000, "100:00"}, DisplayRow{61, "01:01"}));

TEST_F(Countdown, TheEndIsRaisedOnceAndTheTextReadsZeroInThatFrame) {
    startWith(1);
    countdown().StartTimer();
    // Stops in the frame that raised the event, so the text is read without another step.
    ASSERT_TRUE(stepUntil([&] { return raised_ > 0; }, 1.5));
    EXPECT_EQ(text(), "00:00");
    EXPECT_EQ(countdown().GetRemainingTime(), 0);
    EXPECT_FALSE(countdown().IsTimerRunning());

    countdown().ResumeTimer();
    stepSeconds(2);
    EXPECT_EQ(raised_, 1) << "going on after the end raises nothing more";
    EXPECT_EQ(countdown().GetRemainingTime(), 0);
}

TEST_F(Countdown, AStartWhileItRunsBeginsAFullCountdownAndStopHoldsTheTimeLeft) {
    startWith(10);
    countdown().StartTimer();
    stepSeconds(4.5);
    // 10 - 4.5 leaves 5.5 s, shown as 5; the half second keeps a frame of rounding from changing
    // the digit.
    EXPECT_EQ(text(), "00:05");
    countdown().StartTimer();
    EXPECT_EQ(countdown().GetRemainingTime(), 10);
    EXPECT_EQ(text(), "00:10");

    stepSeconds(2);
    countdown().StopTimer();
    const float held = countdown().GetRemainingTime();
    stepSeconds(3);
    EXPECT_EQ(countdown().GetRemainingTime(), held);
    countdown().ResumeTimer();
    stepSeconds(1);
    EXPECT_NEAR(countdown().GetRemainingTime(), held - 1, 0.02);
}

TEST_F(Countdown, StoppedTimeHoldsIt) {
    startWith(10);
    countdown().StartTimer();
    stepSeconds(1);
    const float left = countdown().GetRemainingTime();
    world().setTimeScale(0);
    // Far longer than the 9 s left, so a countdown that ignored the time scale would have ended.
    stepSeconds(30);
    EXPECT_EQ(countdown().GetRemainingTime(), left);
    EXPECT_EQ(raised_, 0);
    world().setTimeScale(1);
    stepSeconds(10);
    EXPECT_EQ(raised_, 1);
}

TEST_F(Countdown, ALengthThatIsNotMoreThanZeroIsReportedAndTheDefaultRuns) {
    startWith(-5);
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Countdown (TimeController): field 'totalTimeInSeconds' must be more than 0"));
    countdown().StartTimer();
    EXPECT_EQ(text(), "08:00");
}

TEST_F(Countdown, ASecondCountdownRemovesItsObjectAndANewSceneRegistersItsOwn) {
    ASSERT_TRUE(world().loadSceneTextNow(R"({"entities": [
      {"name": "First", "components": [{"type": "TimeController"}]},
      {"name": "Second", "components": [{"type": "TimeController"}]}]})", "Two"));
    h().step();
    EXPECT_EQ(TimeController::Instance.get(), &h().component<TimeController>("First"));
    EXPECT_EQ(world().findPath("Second"), nullptr) << "the second countdown's object is gone";

    // Had the unloaded scene's countdown stayed registered, this one would count as a second and
    // lose its object.
    startWith(5);
    EXPECT_EQ(TimeController::Instance.get(), &countdown()) << "the countdown of the scene that was unloaded does not count";
}

}  // namespace
