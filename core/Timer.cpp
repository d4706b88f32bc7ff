#include "core/Timer.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "platform/Win32Api.h"

Timer::Timer() : lastTicks(GetTickCount()) {
    debugLog("Timer Konstruktor\n");
    g_moduleManager->setTimer(this);
}

Timer::~Timer() {
    debugLog("Timer Destruktor\n");
}

void Timer::update() {
    uint32_t now = GetTickCount();
    // The unsigned difference read as signed keeps a wrap of the count harmless.
    int32_t elapsed = static_cast<int32_t>(now - lastTicks);
    deltaSeconds = static_cast<float>(elapsed / 1000.0);
    lastTicks = now;
}

uint32_t Timer::getTime() const {
    return GetTickCount();
}
