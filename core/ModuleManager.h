// The one registry of engine modules and shared game objects, reached through
// g_moduleManager. Modules register themselves from their constructors. The
// registry owns every slot except the active camera, which a creature lends it.
#pragma once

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

    void setRenderer(Renderer* r) { renderer = r; }
    Renderer* getRenderer() const { return renderer; }
    void setTextureManager(TextureManager* t) { textureManager = t; }
    TextureManager* getTextureManager() const { return textureManager; }
    void setInputControl(InputControl* i) { inputControl = i; }
    InputControl* getInputControl() const { return inputControl; }
    void setTimer(Timer* t) { timer = t; }
    Timer* getTimer() const { return timer; }
    void setTextureLoader(TextureLoader* t) { textureLoader = t; }
    TextureLoader* getTextureLoader() const { return textureLoader; }
    void setCollisionDetection(CollisionDetection* c) { collisionDetection = c; }
    CollisionDetection* getCollisionDetection() const { return collisionDetection; }
    void setCamera(Camera* c) { camera = c; }
    Camera* getCamera() const { return camera; }
    void setSceneRoot(SceneNode* s) { sceneRoot = s; }
    SceneNode* getSceneRoot() const { return sceneRoot; }
    void setTeamManager(TeamManager* t) { teamManager = t; }
    TeamManager* getTeamManager() const { return teamManager; }
    void setHud(Hud* h) { hud = h; }
    Hud* getHud() const { return hud; }
    void setSoundControl(SoundControl* s) { soundControl = s; }
    SoundControl* getSoundControl() const { return soundControl; }

private:
    Renderer* renderer = nullptr;
    TextureManager* textureManager = nullptr;
    InputControl* inputControl = nullptr;
    Timer* timer = nullptr;
    TextureLoader* textureLoader = nullptr;
    CollisionDetection* collisionDetection = nullptr;
    Camera* camera = nullptr; // borrowed from the active creature
    SceneNode* sceneRoot = nullptr;
    TeamManager* teamManager = nullptr;
    Hud* hud = nullptr;
    SoundControl* soundControl = nullptr;
};

extern ModuleManager* g_moduleManager;
