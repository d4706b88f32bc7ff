#include "core/DebugLog.h"

// Deliberately inert: nothing in the game reads the trace, and writing it
// every frame would only cost time.
void debugLog(const char*, ...) {}
