#include "platform/ExtensionList.h"

#include <gtest/gtest.h>

TEST(ExtensionList, MatchesWholeNamesOnly) {
    const char* list =
        "GL_ARB_multitexture WGL_EXT_swap_control_tear GL_ARB_vertex_buffer_object  GL_EXT_bgra";
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"GL_ARB_multitexture", true},         // first
        {"GL_ARB_vertex_buffer_object", true}, // middle, before a double space
        {"GL_EXT_bgra", true},                 // last
        {"WGL_EXT_swap_control", false},       // the front of a longer name
        {"EXT_swap_control_tear", false},      // the back of a longer name
        {"GL_ARB_multitexture WGL", false},    // two names
        {"", false},
        {"GL_no_such_extension", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extensionListHas(list, c.name), c.found) << c.name;
    EXPECT_FALSE(extensionListHas(nullptr, "GL_EXT_bgra"));
    EXPECT_FALSE(extensionListHas("", "GL_EXT_bgra"));
}
