// SDL events pushed into the real event queue come out of the pump as the
// window messages the game reads. The window stays unmapped, so the X server
// sends no focus or size events of its own between the pushed ones.
#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"
#include "support/PlatformTestWindow.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

// What recordingProc received, in order of arrival. The window procedure is a plain function that
// cannot reach the fixture, so the record is global and SetUp has to empty it.
std::vector<MSG> g_dispatched;

// Records first and forwards afterwards. Messages that DefWindowProcA sends from inside this call
// therefore land behind the one that caused them, an order the Alt+F4 test depends on.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m = {};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    g_dispatched.push_back(m);
    return DefWindowProcA(window, message, wParam, lParam);
}

class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = testWindow.get();
        ASSERT_NE(window, nullptr) << "no display: run the tests under xvfb-run";
        // The order matters: take the focus, drain the messages this caused, then empty the
        // record. A test then sees only what it causes itself.
        SetFocus(window);
        take();
        g_dispatched.clear();
    }
    // Messages left pending by one test must not turn up in the next.
    void TearDown() override { take(); }
    // Everything pending, in order, without dispatching.
    std::vector<MSG> take() {
        std::vector<MSG> out;
        MSG msg;
        // The null window means no filter, so this also takes the quit message, which a filter for
        // one window leaves behind.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            out.push_back(msg);
        return out;
    }
    // PumpTest is also the name of the window class, which the class registration test tries to
    // register a second time.
    PlatformTestWindow testWindow{"PumpTest", recordingProc};
    HWND window = nullptr;
};

struct KeyCase {
    // Looked up by platformPushKey, which returns false for a name it does not know.
    const char* name;
    bool alt;
    UINT downMessage;
    WPARAM vk;
};

class KeyTranslationTest : public MessagePumpTest, public ::testing::WithParamInterface<KeyCase> {};
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << (c.alt ? "Alt+" : "") << c.name;
}

} // namespace

TEST_P(KeyTranslationTest, KeyDownAndUpBecomeTheirMessagesWithTheVirtualKey) {
    const KeyCase& c = GetParam();
    // A misspelt name in the table fails here rather than as a wrong message count below.
    ASSERT_TRUE(platformPushKey(c.name, true, c.alt));
    ASSERT_TRUE(platformPushKey(c.name, false, c.alt));
    std::vector<MSG> msgs = take();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, c.downMessage);
    EXPECT_EQ(msgs[0].wParam, c.vk);
    EXPECT_EQ(msgs[0].hwnd, window);
    // Bit 31 of lParam is the transition state: 0 when the key goes down, 1 when it goes up.
    EXPECT_EQ(msgs[0].lParam & (LPARAM(1) << 31), 0);
    // WM_KEYDOWN is 0x100 and WM_KEYUP 0x101, WM_SYSKEYDOWN is 0x104 and WM_SYSKEYUP 0x105, so
    // adding 1 works for both kinds.
    EXPECT_EQ(msgs[1].message, c.downMessage + 1); // the matching up message
    EXPECT_EQ(msgs[1].wParam, c.vk);
    EXPECT_NE(msgs[1].lParam & (LPARAM(1) << 31), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslationTest,
    ::testing::Values(KeyCase{"A", false, WM_KEYDOWN, 'A'}, KeyCase{"W", false, WM_KEYDOWN, 'W'},
                      KeyCase{"Z", false, WM_KEYDOWN, 'Z'}, KeyCase{"1", false, WM_KEYDOWN, '1'},
                      KeyCase{"5", false, WM_KEYDOWN, '5'}, KeyCase{"0", false, WM_KEYDOWN, '0'},
                      KeyCase{"Space", false, WM_KEYDOWN, VK_SPACE},
                      KeyCase{"Return", false, WM_KEYDOWN, VK_RETURN},
                      KeyCase{"Keypad Enter", false, WM_KEYDOWN, VK_RETURN},
                      KeyCase{"Escape", false, WM_KEYDOWN, VK_ESCAPE},
                      KeyCase{"F1", false, WM_KEYDOWN, VK_F1}, KeyCase{"F2", false, WM_KEYDOWN, VK_F2},
                      KeyCase{"F9", false, WM_KEYDOWN, VK_F9}, KeyCase{"F12", false, WM_KEYDOWN, VK_F12},
                      // System keys: F10, anything with Alt, and Alt itself.
                      KeyCase{"F10", false, WM_SYSKEYDOWN, VK_F10}, KeyCase{"A", true, WM_SYSKEYDOWN, 'A'},
                      KeyCase{"Return", true, WM_SYSKEYDOWN, VK_RETURN},
                      KeyCase{"Left Alt", false, WM_SYSKEYDOWN, VK_MENU}));

TEST_F(MessagePumpTest, AutoRepeatSendsMoreKeyDownsMarkedAsRepeats) {
    platformPushKey("D", true);
    // The last argument marks the push as a repeat; no key up comes in between.
    platformPushKey("D", true, false, true);
    platformPushKey("D", true, false, true);
    std::vector<MSG> msgs = take();
    ASSERT_EQ(msgs.size(), 3u);
    for (const MSG& m : msgs) {
        EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
        EXPECT_EQ(m.wParam, WPARAM('D'));
    }
    // Bit 30 of lParam is the previous key state: 0 for the first press, 1 when the key was
    // already down.
    EXPECT_EQ(msgs[0].lParam & (LPARAM(1) << 30), 0);
    EXPECT_NE(msgs[2].lParam & (LPARAM(1) << 30), 0);
}

TEST_F(MessagePumpTest, UnknownKeyNamesAreRefusedAndUnmappedKeysSendNothing) {
    EXPECT_FALSE(platformPushKey("NoSuchKey", true));
    // Insert is a known key name, so the push succeeds, but the pump has no message for it and
    // drops the event.
    EXPECT_TRUE(platformPushKey("Insert", true));
    EXPECT_TRUE(take().empty());
}

TEST_F(MessagePumpTest, MotionMovesTheVirtualCursorByItsRelativeAmount) {
    SetCursorPos(300, 300);
    // SetCursorPos posts a move of its own, which has to be gone before the two motions are
    // counted.
    take();
    platformPushMouseMotion(10, -5);
    platformPushMouseMotion(3, 4);
    std::vector<MSG> msgs = take();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, UINT(WM_MOUSEMOVE));
    // 300 + 10 and 300 - 5 give 310, 295. The second motion builds on that: 310 + 3 and 295 + 4
    // give 313, 299. lParam carries the absolute position, x in the low word and y in the high
    // word.
    EXPECT_EQ(msgs[0].lParam, MAKELPARAM(310, 295));
    EXPECT_EQ(msgs[1].lParam, MAKELPARAM(313, 299));
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 313);
    EXPECT_EQ(p.y, 299);
}

TEST_F(MessagePumpTest, PlacingTheCursorPostsExactlyOneMove) {
    SetCursorPos(300, 300);
    std::vector<MSG> msgs = take();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, UINT(WM_MOUSEMOVE));
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 300);
}

TEST_F(MessagePumpTest, ButtonsBecomeButtonMessages) {
    // The first argument picks the left button, the second says whether it goes down.
    platformPushMouseButton(true, true);
    platformPushMouseButton(true, false);
    platformPushMouseButton(false, true);
    std::vector<MSG> msgs = take();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(msgs[1].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(msgs[2].message, UINT(WM_RBUTTONDOWN));
}

TEST_F(MessagePumpTest, WindowEventsBecomeCloseSizeAndActivate) {
    platformPushWindowEvent(PlatformWindowEvent::Resize, 800, 600);
    platformPushWindowEvent(PlatformWindowEvent::FocusLost);
    platformPushWindowEvent(PlatformWindowEvent::Minimise);
    platformPushWindowEvent(PlatformWindowEvent::Restore);
    platformPushWindowEvent(PlatformWindowEvent::Close);
    std::vector<MSG> msgs = take();
    // One message for each event: Minimise and Restore arrive as WM_ACTIVATE alone, with no
    // WM_SIZE beside it.
    ASSERT_EQ(msgs.size(), 5u);
    EXPECT_EQ(msgs[0].message, UINT(WM_SIZE));
    EXPECT_EQ(LOWORD(msgs[0].lParam), 800);
    EXPECT_EQ(HIWORD(msgs[0].lParam), 600);
    // Losing the focus is no minimise: the game keeps running.
    EXPECT_EQ(msgs[1].message, UINT(WM_ACTIVATE));
    // The low word of wParam is the activation state, and the high word is nonzero for a minimised
    // window. That high word is what separates the lost focus from the minimise that follows.
    EXPECT_EQ(LOWORD(msgs[1].wParam), WA_INACTIVE);
    EXPECT_EQ(HIWORD(msgs[1].wParam), 0);
    EXPECT_EQ(msgs[2].message, UINT(WM_ACTIVATE));
    EXPECT_NE(HIWORD(msgs[2].wParam), 0);
    EXPECT_EQ(msgs[3].message, UINT(WM_ACTIVATE));
    EXPECT_EQ(HIWORD(msgs[3].wParam), 0);
    EXPECT_EQ(msgs[4].message, UINT(WM_CLOSE));
    EXPECT_EQ(msgs[4].hwnd, window);
}

TEST_F(MessagePumpTest, QuitRequestFromTheTerminalClosesTheWindow) {
    platformPushQuitRequest();
    std::vector<MSG> msgs = take();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, UINT(WM_CLOSE));
}

TEST_F(MessagePumpTest, QuitComesOnceAfterEverythingElseWithItsCode) {
    // Posted before the key but delivered after it: the quit message waits until nothing else is
    // pending.
    PostQuitMessage(3);
    platformPushKey("A", true);
    MSG msg;
    // PM_NOREMOVE leaves the key in the queue, so take still finds it and returns two messages.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    std::vector<MSG> msgs = take();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(msgs[1].message, UINT(WM_QUIT));
    EXPECT_EQ(msgs[1].wParam, 3u);
    EXPECT_TRUE(take().empty());
}

TEST_F(MessagePumpTest, PumpFilteredForOneWindowLeavesTheQuitMessage) {
    PostQuitMessage(0);
    MSG msg;
    // The quit message belongs to no window, so a filter for one window passes it over and it
    // stays pending. A loop that only ever filters by window would not see it.
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
}

TEST_F(MessagePumpTest, DispatchHandsMessagesToTheClassProcedure) {
    platformPushKey("Q", true);
    // take empties the queue before the first dispatch, and its vector lives until the loop ends.
    // Messages caused by dispatching do not join the loop.
    for (const MSG& m : take()) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    ASSERT_EQ(g_dispatched.size(), 1u);
    EXPECT_EQ(g_dispatched[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(g_dispatched[0].wParam, WPARAM('Q'));
    EXPECT_EQ(g_dispatched[0].hwnd, window);
}

TEST_F(MessagePumpTest, AltF4AsksToCloseThroughTheDefaultProcedure) {
    platformPushKey("F4", true, true);
    for (const MSG& m : take())
        DispatchMessageA(&m);
    // Only the key press was pushed. The default procedure turns Alt+F4 into WM_SYSCOMMAND with
    // SC_CLOSE, and that into WM_CLOSE, each passing through recordingProc again.
    ASSERT_EQ(g_dispatched.size(), 3u);
    EXPECT_EQ(g_dispatched[0].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(g_dispatched[1].message, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(g_dispatched[1].wParam, WPARAM(SC_CLOSE));
    EXPECT_EQ(g_dispatched[2].message, UINT(WM_CLOSE));
    // The recording procedure leaves WM_CLOSE to the default, which destroys.
    PlatformWindowInfo info;
    EXPECT_FALSE(platformWindowInfo(window, &info));
    // The window is already destroyed, so testWindow has to let go of it before its own destructor
    // runs.
    testWindow.forget();
}

TEST_F(MessagePumpTest, ClassesRegisterOnceAndStayWhileTheirWindowsLive) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "PumpTest";
    // The fixture's window has already registered this name; 0 is how RegisterClassA reports
    // failure.
    EXPECT_EQ(RegisterClassA(&wc), 0);
    // Refused while the fixture's window of this class exists.
    EXPECT_FALSE(UnregisterClassA("PumpTest", GetModuleHandleA(nullptr)));
    EXPECT_FALSE(UnregisterClassA("NeverRegistered", GetModuleHandleA(nullptr)));
    EXPECT_TRUE(platformIsClassRegistered("PumpTest"));
}
