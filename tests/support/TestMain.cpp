// Test entry point shared by every test program.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Marks a test run for the window-system layer, so that a message box never
    // waits for a person, however the program was started.
    setenv("KV_TEST", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
