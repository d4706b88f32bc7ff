/*
 * Checks that Timer turns a millisecond tick count into frame times in seconds. A fake clock
 * returns g_now, so a test sets the time, creates or updates a Timer, and reads exact results. The
 * fixture installs the clock and a ModuleManager first, because a Timer reads the one and
 * registers with the other when it is constructed.
 */
#include "core/Timer.h"

#include "core/ModuleManager.h"
#include "platform/PlatformControl.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Keeps its value from one test to the next, so each test sets it before creating a Timer.
DWORD g_now = 0;
DWORD fakeClock() {
    return g_now;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platformSetTickSource(fakeClock);
        g_moduleManager = new ModuleManager;
    }
    // Passing null puts the real clock back, so tests outside this fixture do not see the fake
    // one.
    void TearDown() override {
        delete g_moduleManager;
        g_moduleManager = nullptr;
        platformSetTickSource(nullptr);
    }
};

// Ticks at construction and at the update, with the frame time expected between them.
struct FrameCase {
    DWORD start;
    DWORD end;
    float seconds;
};

class TimerFrameTest : public TimerTest, public ::testing::WithParamInterface<FrameCase> {};
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.start << " to " << c.end;
}

} // namespace

TEST_F(TimerTest, RegistersAndStartsAtTheCurrentTickWithNoFrameTime) {
    g_now = 5000;
    auto* timer = new Timer;
    EXPECT_EQ(g_moduleManager->getTimer(), timer);
    EXPECT_EQ(timer->getLastTicks(), 5000u);
    EXPECT_EQ(timer->getDelta(), 0.0f);
}

// getTime asks the clock directly and sees 180 at once, while the stored tick stays at 100 until
// update moves it.
TEST_F(TimerTest, GetTimeReadsTheClockAnewButLastTicksOnlyMovesOnUpdate) {
    g_now = 100;
    auto* timer = new Timer;
    g_now = 180;
    EXPECT_EQ(timer->getTime(), 180u);
    EXPECT_EQ(timer->getLastTicks(), 100u);
    timer->update();
    EXPECT_EQ(timer->getLastTicks(), 180u);
}

// The difference is taken in unsigned 32-bit arithmetic before it is scaled. From 0xFFFFFFF0 to
// 0x10 it is 0x20, or 32 ticks, which gives 0.032 seconds; a conversion to float first would give
// a huge negative step.
TEST_P(TimerFrameTest, FrameTimeIsTheTickDifferenceInSeconds) {
    const FrameCase& c = GetParam();
    g_now = c.start;
    auto* timer = new Timer;
    g_now = c.end;
    timer->update();
    EXPECT_FLOAT_EQ(timer->getDelta(), c.seconds);
    EXPECT_EQ(timer->getLastTicks(), c.end);
}

INSTANTIATE_TEST_SUITE_P(Frames, TimerFrameTest,
                         ::testing::Values(FrameCase{1000, 1016, 0.016f}, FrameCase{1000, 1000, 0.0f},
                                           // A count that wrapped past 2^32 still gives the small step.
                                           FrameCase{0xFFFFFFF0u, 0x00000010u, 0.032f},
                                           FrameCase{0xFFFFFFFFu, 0x00000000u, 0.001f},
                                           // A long pause is not clamped.
                                           FrameCase{0, 90000, 90.0f}));

TEST(PlatformClock, RealClockIsMonotonicAndNotCountedFromStart) {
    platformSetTickSource(nullptr);
    DWORD a = GetTickCount();
    DWORD b = GetTickCount();
    // The signed view of the difference stays right even if the count wraps between the two reads,
    // where a plain a <= b would fail.
    EXPECT_LE(static_cast<int32_t>(a - b), 0);
    // The monotonic clock counts from boot, far beyond this program's few
    // milliseconds, so seeds differ between runs.
    EXPECT_GT(a, 1000u);
}
