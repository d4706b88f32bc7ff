// Whole-word lookup in a GL or WGL extension string (names separated by
// spaces). Every extension test of the game goes through it, so that a name
// never matches the front of a longer one ("WGL_EXT_swap_control" inside
// "WGL_EXT_swap_control_tear").
#pragma once

// False for a null list, an empty name or a name with a space in it.
bool extensionListHas(const char* list, const char* name);
