/*
 * Makes three coloured fonts up front and prints the frame counter and the round-end lines with
 * them. The team count alone decides whether the round is over: two or more teams print nothing
 * and return false, while one or none prints a headline and goes on to the shared prompt.
 */
#include "game/FrameTexts.h"

#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/WinMain.h"
#include "render/Font.h"

#include <cstdio>
#include <string>

namespace {
Font* makeFont(float size, float r, float g, float b, float a) {
    Font* font = new Font("font", size);
    font->setColor(r, g, b, a);
    return font;
}
} // namespace

FrameTexts::FrameTexts()
    : counterFont(makeFont(1.0f, 1.0f, 1.0f, 1.0f, 0.3f)),
      headlineFont(makeFont(5.0f, 1.0f, 0.0f, 0.0f, 1.0f)),
      promptFont(makeFont(3.0f, 0.0f, 1.0f, 1.0f, 0.8f)) {}

FrameTexts::~FrameTexts() {
    delete counterFont;
    delete headlineFont;
    delete promptFont;
}

void FrameTexts::drawCounter() {
    counterFont->printAligned(0.95f, 0.95f, g_fpsText, 1);
}

bool FrameTexts::drawRoundEnd(TeamManager* teams) {
    if (!teams)
        return false;
    unsigned count = teams->getTeamCount();
    if (count == 1) {
        // With one team queued, nextTeam hands it back and leaves the queue as it was.
        std::string name = teams->nextTeam()->getName();
        char headline[128];
        // A long team name is cut so that the line fits 128 bytes with its terminator.
        std::snprintf(headline, sizeof headline, "Team %s win!", name.c_str());
        headlineFont->printAligned(0.5f, 0.8f, headline, 2);
    } else if (count == 0) {
        headlineFont->printAligned(0.5f, 0.8f, "You are all loosers!", 2);
    } else {
        return false;
    }
    promptFont->printAligned(0.5f, 0.1f, "Press ENTER for Next Round", 2);
    return true;
}
