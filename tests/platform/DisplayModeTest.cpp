// The display mode under Xvfb, whose one screen is 1024 x 768 at depth 24.
#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"
#include "support/PlatformTestWindow.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// On Win32, dmFields says which members of the structure hold a request. A member whose flag is
// missing there is ignored, so another member set here needs its flag as well.
DEVMODEA modeOf(DWORD width, DWORD height, DWORD bits) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bits;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return mode;
}

class DisplayModeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A null mode asks for the desktop mode back. Doing it here covers tests that stop at a
        // failed ASSERT, and clearing the faults keeps an injected one that was not used up from
        // hitting the next test.
        ChangeDisplaySettingsA(nullptr, 0);
        platformClearFaults();
    }
};

struct ModeCase {
    DWORD width, height, bits;
    LONG result;
};
class DisplayModeCaseTest : public DisplayModeTest, public ::testing::WithParamInterface<ModeCase> {};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ModeCase. A
// failing case then reads 1024x768x16.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << "x" << c.bits;
}

} // namespace

TEST_P(DisplayModeCaseTest, OnlyAModeTheScreenOffersIsSet) {
    const ModeCase& c = GetParam();
    DEVMODEA mode = modeOf(c.width, c.height, c.bits);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), c.result);
    // The flag has to follow the result: a refused mode such as 1000x700x32 must leave it false.
    // This counts on TearDown having restored the mode after the case before.
    EXPECT_EQ(platformDisplayModeChanged(), c.result == DISP_CHANGE_SUCCESSFUL);
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayModeCaseTest,
                         ::testing::Values(ModeCase{1024, 768, 32, DISP_CHANGE_SUCCESSFUL},
                                           // No near mode stands in for a missing one.
                                           ModeCase{1000, 700, 32, DISP_CHANGE_BADMODE},
                                           ModeCase{2048, 1536, 32, DISP_CHANGE_BADMODE},
                                           ModeCase{1024, 768, 16, DISP_CHANGE_BADMODE}));

TEST_F(DisplayModeTest, RestoringClearsTheChangedMode) {
    DEVMODEA mode = modeOf(1024, 768, 32);
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(platformDisplayModeChanged());
}

TEST_F(DisplayModeTest, InjectedRefusalFailsOnce) {
    // The fault is used up by the first change, so the same request made again goes through.
    platformFailNext(PlatformFault::DisplayMode);
    DEVMODEA mode = modeOf(1024, 768, 32);
    EXPECT_NE(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
}

TEST_F(DisplayModeTest, PopupWindowInTheChangedModeCoversTheScreen) {
    DEVMODEA mode = modeOf(1024, 768, 32);
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // Made after the mode change and with exactly the size of the mode. The 640 x 480 window
    // further down is the counterexample.
    PlatformTestWindow full("ModeFull", nullptr, WS_POPUP, 1024, 768);
    PlatformWindowInfo info;
    ASSERT_TRUE(platformWindowInfo(full.get(), &info));
    EXPECT_TRUE(info.fullscreen);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    EXPECT_EQ(info.caption, "ModeFull");
    // Restoring the mode takes the window out of full screen.
    ChangeDisplaySettingsA(nullptr, 0);
    // info is only a snapshot, so it is fetched again after the restore.
    ASSERT_TRUE(platformWindowInfo(full.get(), &info));
    EXPECT_FALSE(info.fullscreen);
    PlatformTestWindow windowed("ModeWindowed", nullptr, WS_OVERLAPPEDWINDOW, 640, 480);
    ASSERT_TRUE(platformWindowInfo(windowed.get(), &info));
    EXPECT_FALSE(info.fullscreen);
    EXPECT_TRUE(info.resizable);
    EXPECT_EQ(info.width, 640);
}
