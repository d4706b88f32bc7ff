// The one registry of engine modules and shared game objects, reached through
// g_moduleManager. Modules register themselves from their constructors. The
// registry owns every slot except the active camera, which a creature lends it,
// and deletes what it owns through the deleter each slot took at registration.
#pragma once

#include "core/ModuleSlot.h"

class Renderer;
class TextureManager;
class InputControl;
class Timer;
class TextureLoader;
class CollisionDetection;
class Camera;
class SceneNode;
class TeamManager;
class Hud;
class SoundControl;

class ModuleManager {
public:
    ModuleManager();
    ~ModuleManager();
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    // A setter takes the module's own pointer type (or null): the deleter the
    // registry uses later is made here, where that type is complete.
    template <typename P> void setRenderer(P module) { renderer.set(module); }
    Renderer* getRenderer() const { return renderer.get(); }
    template <typename P> void setTextureManager(P module) { textureManager.set(module); }
    TextureManager* getTextureManager() const { return textureManager.get(); }
    template <typename P> void setInputControl(P module) { inputControl.set(module); }
    InputControl* getInputControl() const { return inputControl.get(); }
    template <typename P> void setTimer(P module) { timer.set(module); }
    Timer* getTimer() const { return timer.get(); }
    template <typename P> void setTextureLoader(P module) { textureLoader.set(module); }
    TextureLoader* getTextureLoader() const { return textureLoader.get(); }
    template <typename P> void setCollisionDetection(P module) { collisionDetection.set(module); }
    CollisionDetection* getCollisionDetection() const { return collisionDetection.get(); }
    void setCamera(Camera* c) { camera = c; }
    Camera* getCamera() const { return camera; }
    template <typename P> void setSceneRoot(P module) { sceneRoot.set(module); }
    SceneNode* getSceneRoot() const { return sceneRoot.get(); }
    template <typename P> void setTeamManager(P module) { teamManager.set(module); }
    TeamManager* getTeamManager() const { return teamManager.get(); }
    template <typename P> void setHud(P module) { hud.set(module); }
    Hud* getHud() const { return hud.get(); }
    template <typename P> void setSoundControl(P module) { soundControl.set(module); }
    SoundControl* getSoundControl() const { return soundControl.get(); }

private:
    ModuleSlot<Renderer> renderer;
    ModuleSlot<TextureManager> textureManager;
    ModuleSlot<InputControl> inputControl;
    ModuleSlot<Timer> timer;
    ModuleSlot<TextureLoader> textureLoader;
    ModuleSlot<CollisionDetection> collisionDetection;
    Camera* camera = nullptr; // borrowed from the active creature
    ModuleSlot<SceneNode> sceneRoot;
    ModuleSlot<TeamManager> teamManager;
    ModuleSlot<Hud> hud;
    ModuleSlot<SoundControl> soundControl;
};

extern ModuleManager* g_moduleManager;
