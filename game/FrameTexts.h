// The frame loop's own screen texts: the frame counter's text (g_fpsText,
// which the loop rewrites) and the round-end headline and prompt. Owns its
// three fonts, which need the window's GL context: make it after the window
// and delete it before killWindow.
#pragma once

class Font;
class TeamManager;

class FrameTexts {
public:
    FrameTexts();
    ~FrameTexts();
    FrameTexts(const FrameTexts&) = delete;
    FrameTexts& operator=(const FrameTexts&) = delete;

    // g_fpsText right-aligned near the top right corner.
    void drawCounter();
    // With one team left its win, with none the loosers' line, and then the
    // prompt; returns whether the round is over. No team manager: not over.
    bool drawRoundEnd(TeamManager* teams);

private:
    Font* counterFont;
    Font* headlineFont;
    Font* promptFont;
};
