/*
 * Checks that MessageBoxA answers without a user and records each box it was asked to show.
 * Scripted answers are used up in the order they were queued; with none left, the answer depends
 * on the type, IDNO for MB_YESNO and IDOK for MB_OK. Records and answers outlive a single test, so
 * the fixture clears them before and after each one.
 */
#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"

#include <gtest/gtest.h>

namespace {
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { platformClearMessageBoxes(); }
    void TearDown() override { platformClearMessageBoxes(); }
};
} // namespace

TEST_F(MessageBoxTest, ScriptedAnswersAreUsedInOrderAndEveryBoxIsRecorded) {
    platformScriptMessageBoxAnswer(IDYES);
    platformScriptMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "first?", "GL", MB_YESNO | MB_ICONEXCLAMATION), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "second?", "GL", MB_YESNO), IDNO);
    const auto& shown = platformMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "first?");
    EXPECT_EQ(shown[0].caption, "GL");
    EXPECT_EQ(shown[0].type, UINT(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(shown[0].answer, IDYES);
    EXPECT_EQ(shown[1].answer, IDNO);
}

TEST_F(MessageBoxTest, UnscriptedBoxInATestRunAnswersAtOnce) {
    EXPECT_EQ(MessageBoxA(nullptr, "Use Window mode instead?", "GL", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Programm will now close", "ERROR", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(platformMessageBoxes().size(), 2u);
}

TEST_F(MessageBoxTest, ClearingForgetsBoxesAndLeftoverAnswers) {
    platformScriptMessageBoxAnswer(IDYES);
    MessageBoxA(nullptr, "a", "b", MB_OK);
    platformScriptMessageBoxAnswer(IDYES);
    // An answer is still waiting here. If it survived the clearing, the last box would return
    // IDYES instead of the unscripted IDNO.
    platformClearMessageBoxes();
    EXPECT_TRUE(platformMessageBoxes().empty());
    EXPECT_EQ(MessageBoxA(nullptr, "again?", "GL", MB_YESNO), IDNO);
}
