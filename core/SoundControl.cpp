#include "core/SoundControl.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"

SoundControl::SoundControl() {
    debugLog("Sound Control constructed\n");
    g_moduleManager->setSoundControl(this);
}

SoundControl::~SoundControl() { debugLog("Sound Control destructed\n"); }
