/*
 * Creates the modules without keeping their pointers, then reaches the texture loader through
 * g_moduleManager, which must therefore be set before the call.
 */
#include "support/EngineModules.h"

#include "collision/CollisionDetection.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "render/GLTextureLoader.h"
#include "render/TextureManager.h"

void registerEngineModules() {
    new GLTextureLoader();
    new TextureManager();
    new InputControl();
    new Timer();
    new CollisionDetection();
    new SoundControl();
    g_moduleManager->getTextureLoader()->setPath("./textures/");
}
