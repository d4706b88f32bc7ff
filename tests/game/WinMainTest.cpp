// The window procedure's routing and the level list reader.
#include "game/WinMain.h"

#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "platform/PlatformControl.h"
#include "render/GLRenderer.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Empties the thread's whole message queue and tells whether a quit message was in it. It reads on
// after finding one, so a call also serves as a clean-up.
bool quitPending() {
    MSG msg;
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        quit = quit || msg.message == WM_QUIT;
    return quit;
}

// A window whose class procedure is the game's, with the input state behind it.
class WndProcTest : public ::testing::Test {
protected:
    // The manager is created before the renderer and the input control, and TearDown deletes only
    // the manager, not these two.
    void SetUp() override {
        g_moduleManager = new ModuleManager;
        renderer = new GLRenderer(WndProc, nullptr);
        input = new InputControl;
        ASSERT_TRUE(renderer->createWindow(false, 320, 240, 32, "Kelvastor")) << "run under xvfb-run";
        window = renderer->getWindow();
        // Creating a window produces messages of its own and may change the active flag through
        // WndProc, so both are reset before a test looks at them.
        quitPending();
        g_windowActive = true;
    }
    void TearDown() override {
        // The window goes while the renderer can still be used, before the manager is deleted.
        renderer->killWindow();
        delete g_moduleManager;
        g_moduleManager = nullptr;
        // The queue belongs to the thread, not to the window, so a quit message left here would
        // show up in the next test.
        quitPending();
        g_windowActive = true;
    }
    // Calls the procedure directly instead of posting, so its return value can be checked.
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return WndProc(window, message, wParam, lParam);
    }
    GLRenderer* renderer = nullptr;
    InputControl* input = nullptr;
    HWND window = nullptr;
};

class LevelListTest : public ::testing::Test {
protected:
    // The list is opened by a relative path, so each test runs inside its own temporary directory.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    // Runs before the members are destroyed, so the process has left the directory when TempDir
    // goes.
    void TearDown() override { std::filesystem::current_path(previous); }
    std::vector<std::string> read(const char* contents) {
        // Null means no file is written at all, while an empty string writes an empty file.
        if (contents)
            dir.write("level/levels.lev", contents);
        std::vector<std::string> names;
        loadLevelList(&names);
        return names;
    }
    TempDir dir;
    std::filesystem::path previous;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(WndProcTest, CloseAsksToQuitWithCodeZero) {
    EXPECT_EQ(send(WM_CLOSE), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    // wParam of the quit message is the exit code.
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(WndProcTest, SizeGoesToTheRenderer) {
    // The low word of lParam is the width and the high word the height.
    EXPECT_EQ(send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100)), 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);
}

TEST_F(WndProcTest, ActivateFollowsOnlyTheMinimisedFlag) {
    struct Case {
        WPARAM wParam;
        bool active;
    };
    // The high word is the minimised flag and decides alone: WA_ACTIVE with the flag set still
    // counts as inactive, and WA_INACTIVE without it as active.
    const Case cases[] = {{MAKEWPARAM(WA_INACTIVE, 1), false},
                          {MAKEWPARAM(WA_ACTIVE, 0), true},
                          {MAKEWPARAM(WA_ACTIVE, 1), false},
                          {MAKEWPARAM(WA_INACTIVE, 0), true}};
    for (const Case& c : cases) {
        EXPECT_EQ(send(WM_ACTIVATE, c.wParam), 0);
        EXPECT_EQ(g_windowActive, c.active) << std::hex << c.wParam;
    }
}

TEST_F(WndProcTest, ScreenSaverAndMonitorPowerAreRefusedOtherCommandsPassOn) {
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_MONITORPOWER), 0);
    EXPECT_FALSE(quitPending());
    // Any other command reaches the default procedure: a close request comes
    // back as WM_CLOSE, which the game answers with the quit message.
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_CLOSE), 0);
    EXPECT_TRUE(quitPending());
}

TEST_F(WndProcTest, InputMessagesGoToTheInputControl) {
    EXPECT_EQ(send(WM_KEYDOWN, 'W'), 1);
    EXPECT_TRUE(input->isKeyDown('W'));
    EXPECT_EQ(send(WM_LBUTTONDOWN), 1);
    EXPECT_TRUE(input->isLeftButtonDown());
    // A system key is not taken by the input control, so the result is 0 instead of 1.
    EXPECT_EQ(send(WM_SYSKEYDOWN, 'W'), 0);
    EXPECT_EQ(send(WM_KEYUP, 'W'), 1);
    // A press counts once the key has come up again.
    EXPECT_TRUE(input->wasKeyPressed('W'));
}

TEST_F(LevelListTest, ReadsTheCountedNamesInFileOrder) {
    // Names end at any white space, so "hills canyon" on one line is two levels.
    EXPECT_EQ(read("3\nbeach\nhills canyon\n"), (Names{"beach", "hills", "canyon"}));
}

TEST_F(LevelListTest, BadOrMissingListsYieldWhatTheyHold) {
    struct Case {
        const char* contents;
        Names names;
    };
    // The count is only an upper limit. Zero, a negative number or text that is no number reads
    // nothing.
    const Case cases[] = {
        {"5 a b", {"a", "b"}}, // ends early
        {"1 a b", {"a"}},      // more names than counted
        {"0 a", {}},           {"-4 a", {}}, {"", {}}, {"many a b", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.contents), c.names) << c.contents;
}

TEST_F(LevelListTest, MissingFileAppendsNothing) {
    // The reader appends, so an entry already in the list has to survive.
    std::vector<std::string> names = {"kept"};
    loadLevelList(&names);
    EXPECT_EQ(names, Names{"kept"});
}
