// Test entry point shared by every test program.
//
// Before returning, main waits (briefly, bounded) until the kernel has taken down every thread the
// tests joined. A joined thread's task can linger in /proc/self/task for a moment after pthread_join
// returns (the sound device's mixing thread is joined at the very end of a game test); the leak
// checker that runs at exit stops every listed task, and one that vanishes under it can crash the
// checker after the tests have passed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

int listedThreads() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? 1 : count;
}

void waitForJoinedThreadsToLeave() {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(2);
    while (listedThreads() > 1 && steady_clock::now() < giveUp)
        std::this_thread::sleep_for(milliseconds(5));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    waitForJoinedThreadsToLeave();
    return result;
}
