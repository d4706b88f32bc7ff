/*
 * Lets a test steer the window layer and see what it did. The test arms faults, an emulated swap
 * interval and message-box answers through the global functions; the layer consults them through
 * those in namespace platform. Faults and answers are used up one per call, while the counters and
 * the list of boxes accumulate.
 */
#include "platform/testing/TestHooks.h"
#include "platform/PlatformInternal.h"

#include <deque>
#include <set>
#include <vector>

namespace {

// A multiset, so arming the same fault twice fails two calls.
std::multiset<PlatformFault> g_faults;

int g_swapCalls = 0;
int g_swapCallsWithoutContext = 0;
bool g_emulateSwap = false;
int g_emulatedInterval = 1;

std::deque<int> g_script;
std::vector<PlatformMessageBox> g_shown;

} // namespace

namespace platform {

bool consumeFault(PlatformFault fault) {
    auto it = g_faults.find(fault);
    if (it == g_faults.end())
        return false;
    g_faults.erase(it);
    return true;
}

void countSwapIntervalCall(bool withContext) {
    ++g_swapCalls;
    if (!withContext)
        ++g_swapCallsWithoutContext;
}

// Leaves *interval untouched when emulation is off; the result tells the caller which case holds.
bool emulatedSwapInterval(int* interval) {
    if (g_emulateSwap)
        *interval = g_emulatedInterval;
    return g_emulateSwap;
}

bool setEmulatedSwapInterval(int interval) {
    if (g_emulateSwap)
        g_emulatedInterval = interval;
    return g_emulateSwap;
}

// Scripted answers go out in the order queued; with none left, the box is answered as if closed
// with Escape and written to stderr.
bool answerBoxInTest(const char* text, const char* caption, UINT type, int* answer) {
    if (!g_script.empty()) {
        *answer = g_script.front();
        g_script.pop_front();
    } else {
        *answer = escapeAnswer(type);
        writeBoxToStderr(text, caption);
    }
    g_shown.push_back({text, caption, type, *answer});
    return true;
}

} // namespace platform

void platformFailNext(PlatformFault fault) {
    g_faults.insert(fault);
}
void platformClearFaults() {
    g_faults.clear();
}

void platformEmulateSwapControl(bool on, int interval) {
    g_emulateSwap = on;
    g_emulatedInterval = interval;
}
int platformSwapIntervalCalls() {
    return g_swapCalls;
}
int platformSwapIntervalCallsWithoutContext() {
    return g_swapCallsWithoutContext;
}

void platformScriptMessageBoxAnswer(int answer) {
    g_script.push_back(answer);
}
const std::vector<PlatformMessageBox>& platformMessageBoxes() {
    return g_shown;
}
// Also drops answers not yet used.
void platformClearMessageBoxes() {
    g_script.clear();
    g_shown.clear();
}
