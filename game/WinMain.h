// The program entry and the window procedure, with the two globals they share
// with the frame loop. WinMain owns the run from the first module to the last.
#pragma once

#include "platform/Win32Api.h"

#include <string>
#include <vector>

// False while the window is minimised; written by WndProc only.
extern bool g_windowActive;
// The frame counter's text, rewritten about four times a second.
extern char g_fpsText[32];

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends the names of "level/levels.lev" to out; a missing file adds nothing.
void loadLevelList(std::vector<std::string>* out);
// Non-zero when start-up fails (no window); otherwise the quit code, or 0 when
// Escape ended the game.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
