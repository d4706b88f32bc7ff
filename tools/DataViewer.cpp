/*
 * Drives the game's renderer with a hand-moved clock and stores each finished back buffer as a
 * picture. The constructor fills the global module registry, through which the shots reach the
 * renderer, timer, textures and collision, so none may be taken unless ok() is true. A scene shot
 * builds a tree under a local root node, updates it, aims a camera and calls shoot(). The texture
 * sheet and the display shot run their own frame instead, because they draw with plain GL or put
 * text over the scene. In both cases the picture is saved before the buffers are swapped.
 */
#include "tools/DataViewer.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/Timer.h"
#include "csg/csgObject.h"
#include "game/GameLoader.h"
#include "game/Hud.h"
#include "game/WaterNode.h"
#include "game/WeaponSlot.h"
#include "game/WinMain.h"
#include "platform/PlatformControl.h"
#include "render/BillboardText.h"
#include "render/Camera.h"
#include "render/Font.h"
#include "render/GLRenderer.h"
#include "render/GLTextureLoader.h"
#include "render/MS3DModel.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "tools/Image.h"
#include "tools/TgaWriter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
// Milliseconds handed to the platform layer in place of real time. They move only in
// advanceClock(), so the animation steps do not depend on how fast the run goes.
DWORD g_viewerTicks = 1000;
DWORD viewerTicks() {
    return g_viewerTicks;
}

// The viewer takes no input, so every message gets the default handling.
LRESULT CALLBACK viewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// These must match the mesh names that DataSet::writeModels() writes.
const char* const MODELS[] = {
    "wurm", "bazooka", "shotgun", "dynamite", "beamer", "airstrike", "rocket", "dynamiteprojectile", "sky"};

// Returns a new model that each caller adds to a scene node; nothing here deletes it afterwards.
MS3DModel* loadModel(const std::string& name) {
    auto* m = new MS3DModel("<MilkShape Model>");
    m->load(name);
    return m;
}

// The direction is not normalised: its length is the distance from eye to target.
void aim(Camera& camera, const Vector3& eye, const Vector3& target) {
    camera.setPosition(eye.x, eye.y, eye.z);
    camera.setDirection(target - eye);
}

// Places a level's pieces under root through the level loader's own reader;
// returns the union of their boxes.
BoundingBox addLevel(SceneNode* root, const std::string& level) {
    BoundingBox box;
    std::vector<GameLoader::PiecePlacement> pieces;
    GameLoader::readLevelFile(level, &pieces);
    for (const GameLoader::PiecePlacement& p : pieces) {
        auto* piece = new csgObject;
        // A piece that could not be placed is not in the tree yet, so it is freed here and adds
        // nothing to the box.
        if (!GameLoader::placePiece(piece, p)) {
            delete piece;
            continue;
        }
        root->addChild(piece);
        box.merge(*piece->localBox);
    }
    // Callers sweep against this tree straight after the return without an update of their own.
    root->update();
    return box;
}

// The ground under (x, z) found by the creature drop's downward sweep; false over water.
bool groundAt(SceneNode* root, float x, float z, float top, Vector3& at) {
    CollisionPacket packet;
    packet.ellipsoidRadius = Vector3(2, 5, 2);
    packet.worldPosition = Vector3(x, top, z);
    // One long fall past the bottom of the level. Started at height 54 with nothing beneath, it
    // ends near -9946, far under the -10 limit that tells ground from water.
    packet.worldVelocity = Vector3(0, -10000, 0);
    g_moduleManager->getCollisionDetection()->collideAndStop(&packet, root);
    // Set whatever the result, and it is where the ellipsoid stopped, not the height of the ground
    // itself.
    at = packet.worldPosition;
    return at.y > -10.0f;
}

// A few creatures on the ground along the level, as their drop would place them.
std::vector<Vector3> placeCreatures(SceneNode* root, const BoundingBox& box) {
    std::vector<Vector3> spots;
    Vector3 extent = box.max - box.min;
    // The spots run from 20% to 80% of the level's width, while the depth cycles through 50%, 57%
    // and 64%. On a box from x = -100 to 100, the first lies at -60 and the last at 60.
    for (int i = 0; i < 6; ++i) {
        Vector3 at;
        float x = box.min.x + extent.x * (0.2f + 0.12f * i),
              z = box.min.z + extent.z * (0.5f + 0.07f * (i % 3));
        // The sweep starts 20 above the highest piece. Spots over water are dropped, so the list
        // can hold fewer than six entries or none.
        if (!groundAt(root, x, z, box.max.y + 20.0f, at))
            continue;
        MS3DModel* wurm = loadModel("wurm");
        wurm->setPosition(at.x, at.y, at.z);
        root->addChild(wurm);
        spots.push_back(at);
    }
    return spots;
}

// Subtracts the crater solid at a point from every piece whose box meets the blast box, as an explosion does.
void cutCrater(SceneNode* root, const char* solid, const Vector3& at, float halfSize) {
    BoundingBox blast;
    blast.set(at - halfSize, at + halfSize);
    for (SceneNode* child : root->children) {
        csgObject* piece = child->asCsgObject();
        // Children that are no csg pieces, such as the sky and the creatures, are passed over. The
        // world boxes must be current, so the tree has to be updated before cutting.
        if (!piece || !blast.intersects(*piece->worldBox))
            continue;
        // Loaded anew for each piece, so that the move to the blast point is applied just once to
        // each solid.
        csgObject crater;
        crater.load(solid);
        crater.translate(at.x, at.y, at.z);
        piece->subtract(&crater);
    }
}

std::vector<std::string> readLevelList() {
    std::vector<std::string> names;
    loadLevelList(&names);
    return names;
}
} // namespace

DataViewer::DataViewer(std::string outputFolder, int w, int h)
    : folder(std::move(outputFolder)), width(w), height(h) {
    // Existing folders are fine, but this overload throws when a folder cannot be made.
    std::filesystem::create_directories(folder);
    // Installed before the Timer is created, so the timer never starts from real time.
    platformSetTickSource(viewerTicks);
    // Has to exist first: the objects created below are not kept in members, and later code
    // fetches them from this registry.
    g_moduleManager = new ModuleManager;
    auto* renderer = new GLRenderer(viewerWindowProc, GetModuleHandleA(nullptr));
    // On failure ready stays false and the texture manager, timer and collision are never created.
    if (!renderer->createWindow(false, unsigned(w), unsigned(h), 32, "Kelvastor data viewer"))
        return;
    (new GLTextureLoader)->setPath("./textures/");
    new TextureManager;
    new Timer;
    new CollisionDetection;
    ready = true;
}

DataViewer::~DataViewer() {
    // Null when the constructor gave up early. Textures go before the window, since deleting them
    // needs its GL context.
    if (g_moduleManager->getTextureManager())
        g_moduleManager->getTextureManager()->releaseAll();
    if (g_moduleManager->getRenderer())
        g_moduleManager->getRenderer()->killWindow();
    delete g_moduleManager;
    g_moduleManager = nullptr;
    platformSetTickSource(nullptr);
}

// Call it before root.update(), so that the timer already holds the new time when the scene is
// updated.
void DataViewer::advanceClock(unsigned milliseconds) {
    g_viewerTicks += milliseconds;
    g_moduleManager->getTimer()->update();
}

// Reads the back buffer, so it must run before swapBuffers(), after which GL leaves that buffer's
// content undefined.
void DataViewer::save(const std::string& name) {
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    glReadBuffer(GL_BACK);
    // Rows follow each other without padding, as the index arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Image img(width, height);
    // GL's first row is the bottom one; the screenshot starts with the top row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With a height of 600, picture row 0 comes from GL row 599 and row 599 from GL row 0.
            const unsigned char* p = &rgba[(size_t(height - 1 - y) * width + x) * 4];
            // The frame buffer's own alpha is dropped, so blended areas do not turn into holes in
            // the picture.
            img.set(x, y, Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f});
        }
    TgaWriter::save(folder + "/" + name + ".tga", img, false);
}

void DataViewer::shoot(SceneNode* root, Camera& camera, const std::string& name) {
    Renderer* r = g_moduleManager->getRenderer();
    r->beginFrame();
    camera.render(root);
    save(name);
    r->swapBuffers();
}

void DataViewer::shootModels() {
    for (const char* name : MODELS) {
        SceneNode root("root");
        MS3DModel* model = loadModel(name);
        root.addChild(model);
        advanceClock(16);
        root.update();
        BoundingBox* b = model->localBox;
        // The box is 3 units wider than the model on every side.
        Vector3 lo = b->min + 3.0f, hi = b->max - 3.0f;
        Vector3 centre = (lo + hi) * 0.5f;
        // The largest side sets the camera distance, about 1.57 times this size, so small and
        // large models fill a similar part of the picture. A size of 10 puts the eye 9, 4.5 and 12
        // units from the centre.
        float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
        Camera camera;
        // The sky is pictured from a point near the origin looking outwards, not from outside its
        // box.
        if (std::string(name) == "sky")
            aim(camera, Vector3(0, 40, 0), Vector3(300, 120, 400));
        else
            aim(camera, centre + Vector3(size * 0.9f, size * 0.45f, size * 1.2f), centre);
        shoot(&root, camera, std::string("model_") + name);
    }
}

void DataViewer::shootCreatureAnimations() {
    const struct {
        const char* animation;
        // Milliseconds added before each shot, the first included: idle is pictured 500, 1000 and
        // 1500 ms after it is set.
        unsigned step;
    } clips[] = {{"idle", 500}, {"walk", 250}, {"jump", 400}};
    for (const auto& clip : clips) {
        SceneNode root("root");
        MS3DModel* wurm = loadModel("wurm");
        root.addChild(wurm);
        wurm->setAnimation(clip.animation);
        for (int shot = 0; shot < 3; ++shot) {
            advanceClock(clip.step);
            root.update();
            Camera camera;
            aim(camera, Vector3(9, 2, 12), Vector3(0, 0, 0));
            shoot(&root, camera, std::string("wurm_") + clip.animation + "_" + std::to_string(shot));
        }
    }
}

void DataViewer::shootLevels() {
    for (const std::string& level : readLevelList()) {
        SceneNode root("root");
        root.addChild(loadModel("sky"));
        BoundingBox box = addLevel(&root, level);
        std::vector<Vector3> spots = placeCreatures(&root, box);
        root.addChild(new WaterNode);
        root.update();
        Vector3 centre = (box.min + box.max) * 0.5f, extent = box.max - box.min;
        float span = std::max(extent.x, extent.z);
        Camera overview;
        // Scaled by the longer horizontal side: a level 100 units long is seen from 55 above and
        // 85 behind its centre.
        aim(overview, centre + Vector3(0, span * 0.55f, -span * 0.85f), centre);
        shoot(&root, overview, "level_" + level);
        // Without a creature there is nothing to follow or to place craters by, so only the
        // overview is saved.
        if (spots.empty())
            continue;
        Camera follow;
        aim(follow, spots[0] + Vector3(0, 40, -40), spots[0]);
        shoot(&root, follow, "follow_" + level);
        // Craters of the three sizes next to the first creature.
        const struct {
            const char* solid;
            float halfSize;
        } craters[] = {{"./csg/sphere", 10}, {"./csg/sphereDynamite", 15}, {"./csg/shotgunsphere", 3.5f}};
        // The centres lie 13, 25 and 37 units along x from the creature, closer than the radii
        // reach, so the craters cut into each other.
        for (int i = 0; i < 3; ++i)
            cutCrater(&root, craters[i].solid, spots[0] + Vector3(12.0f * (i - 1) + 25.0f, -4.0f, 20.0f),
                      craters[i].halfSize);
        root.update();
        Camera closeUp;
        // Looks at the centre of the middle crater.
        aim(closeUp, spots[0] + Vector3(-10, 30, -25), spots[0] + Vector3(25, -4, 20));
        shoot(&root, closeUp, "craters_" + level);
    }
}

void DataViewer::shootTextures() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("textures"))
        if (e.path().extension() == ".tga")
            names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting gives each texture the same tile on every run.
    std::sort(names.begin(), names.end());
    Renderer* r = g_moduleManager->getRenderer();
    r->beginFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per tile, in six columns and three rows.
    glOrtho(0, 6, 0, 3, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Names after the eighteenth are left out; DataSet writes 17 textures.
    for (size_t i = 0; i < names.size() && i < 18; ++i) {
        // Fills rows from the top: i = 7 gives x = 1, y = 1. As i stays below 18, the unsigned 2 -
        // i / 6 cannot wrap.
        float x = float(i % 6), y = float(2 - i / 6);
        // A checkerboard behind each tile shows where the texture is transparent.
        glDisable(GL_TEXTURE_2D);
        for (int cy = 0; cy < 8; ++cy)
            for (int cx = 0; cx < 8; ++cx) {
                float g = (cx + cy) % 2 ? 0.35f : 0.55f;
                glColor4f(g, g, g, 1);
                glRectf(x + cx / 8.0f, y + cy / 8.0f, x + (cx + 1) / 8.0f, y + (cy + 1) / 8.0f);
            }
        glEnable(GL_TEXTURE_2D);
        if (Texture* t = g_moduleManager->getTextureManager()->getTexture(names[i]))
            t->bind();
        // Clears the checkerboard's grey, which would darken a texture drawn in modulate mode.
        glColor4f(1, 1, 1, 1);
        // t = 0 at the bottom of the tile, as the texture is stored.
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(x + 0.03f, y + 0.03f);
        glTexCoord2f(1, 0);
        glVertex2f(x + 0.97f, y + 0.03f);
        glTexCoord2f(1, 1);
        glVertex2f(x + 0.97f, y + 0.97f);
        glTexCoord2f(0, 1);
        glVertex2f(x + 0.03f, y + 0.97f);
        glEnd();
    }
    // Puts back the states switched off above, so that later scene shots are lit and depth-tested.
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    save("textures");
    r->swapBuffers();
}

void DataViewer::shootDisplay() {
    std::vector<std::string> levels = readLevelList();
    if (levels.empty())
        return;
    SceneNode root("root");
    root.addChild(loadModel("sky"));
    BoundingBox box = addLevel(&root, levels[0]);
    root.addChild(new WaterNode);
    Vector3 centre = (box.min + box.max) * 0.5f, at;
    // With water under the level's centre, no display picture is made.
    if (!groundAt(&root, centre.x, centre.z, box.max.y + 20.0f, at))
        return;
    auto* creature = new SceneNode("Noodle");
    creature->setPosition(at.x, at.y, at.z);
    creature->addChild(loadModel("wurm"));
    auto* label = new BillboardText;
    label->setColor(1.0f, 0.45f, 0.7f, 1.0f);
    label->setText("Noodle 100");
    label->setPosition(0, 10, 0);
    creature->addChild(label);
    root.addChild(creature);
    root.update();

    Camera follow;
    aim(follow, at + Vector3(0, 40, -40), at);
    g_moduleManager->setCamera(&follow);
    // Reuses a Hud that is already registered and makes one only when there is none.
    Hud* hud = g_moduleManager->getHud() ? g_moduleManager->getHud() : new Hud;
    WeaponSlot slots[5];
    const int ammo[5] = {-1, 2, 0, 1, 1};
    std::vector<WeaponSlot*> list;
    for (int i = 0; i < 5; ++i) {
        slots[i].ammo = ammo[i];
        list.push_back(&slots[i]);
    }
    hud->reset();
    hud->showCrosshair();
    hud->showPowerBar();
    hud->setPower(0.6f);
    hud->setWeaponList(&list);
    hud->setSelectedWeapon(1);
    hud->showMessage("Linear Filtering On");
    Font big("font", 5.0f), small("font", 3.0f);
    big.setColor(1, 0, 0, 1);
    small.setColor(0, 1, 1, 0.8f);

    Renderer* r = g_moduleManager->getRenderer();
    // Written out instead of calling shoot(), because the display and texts must come after the
    // scene but before the save.
    r->beginFrame();
    follow.render(&root);
    hud->render();
    big.printAligned(0.5f, 0.6f, "Team Pinkos win!", 2);
    small.printAligned(0.5f, 0.5f, "Press ENTER for Next Round", 2);
    save("display");
    r->swapBuffers();
    // The slots, the list and the camera are locals, so the Hud and the registry must let go of
    // them before the return.
    hud->setWeaponList(nullptr);
    g_moduleManager->setCamera(nullptr);
}

void DataViewer::shootHeldWeapons() {
    const char* weapons[] = {"bazooka", "shotgun", "dynamite", "beamer", "airstrike"};
    for (const char* weapon : weapons) {
        SceneNode root("root");
        root.addChild(loadModel("sky"));
        auto* creature = new SceneNode("creature");
        creature->setPosition(0, 20, 0);
        creature->addChild(loadModel("wurm"));
        // Shares the creature's origin with the body and gets no offset here, so its place in the
        // hand must come from the model itself.
        creature->addChild(loadModel(weapon));
        root.addChild(creature);
        advanceClock(16);
        root.update();
        Camera side, eyes;
        aim(side, Vector3(-14, 26, 10), Vector3(-1, 20, 1));
        shoot(&root, side, std::string("held_") + weapon);
        // The first-person camera sits at the body centre and looks along the aim, here +Z.
        aim(eyes, Vector3(0, 20, 0), Vector3(0, 20, 10));
        shoot(&root, eyes, std::string("eyes_") + weapon);
    }
}
