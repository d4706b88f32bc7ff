// Scene node of a MilkShape 3D model ("./mesh/" + name + ".ms3d") with its
// skeleton, its named animations ("./mesh/" + name + ".ani"), CPU skinning and
// drawing. The node owns every array, key list, animation and texture file
// name; textures are borrowed from the TextureManager. A failed load leaves an
// empty node that draws and animates nothing. Each frame's drawing skins every
// bound vertex, and every distinct corner normal, once before the corners go out.
#pragma once

#include "core/Matrix.h"
#include "core/SceneNode.h"
#include "core/Vector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Texture;

struct MS3DVertex {
    int8_t boneId = -1; // -1: not bound
    // Model space as read; after loading a bound vertex is in its joint's space.
    float location[3] = {0.0f, 0.0f, 0.0f};
};

struct MS3DTriangle {
    // As read; after loading a corner of a bound vertex is in its joint's space.
    float vertexNormals[3][3] = {};
    float s[3] = {};
    float t[3] = {}; // 1 - the file's t
    int vertexIndices[3] = {};
};

struct MS3DMesh {
    int materialIndex = -1;
    std::vector<int> triangleIndices;
};

struct MS3DMaterial {
    float ambient[4] = {};
    float diffuse[4] = {};
    float specular[4] = {};
    float emissive[4] = {};
    float shininess = 0.0f;
    Texture* texture = nullptr; // borrowed; null when none or not loadable
    std::unique_ptr<char[]> textureFilename;
};

struct MS3DKeyframe {
    int jointIndex = 0;
    float time = 0.0f;                   // seconds on the file's time line
    float param[3] = {0.0f, 0.0f, 0.0f}; // Euler angles or a translation
};

struct MS3DJoint {
    float rotation[3] = {};
    float position[3] = {};
    Matrix absolute;
    Matrix relative;
    std::vector<MS3DKeyframe> translationKeys;
    std::vector<MS3DKeyframe> rotationKeys;
    int currentTranslationKey = 0;
    int currentRotationKey = 0;
    Matrix final;
    char name[32] = {};
    char parentName[32] = {};
    int parent = -1;
};

struct MS3DAnimation {
    std::string name;
    int startFrame = 0;
    int endFrame = 0;
    float startTime = 0.0f;
    float endTime = 0.0f;
    float duration = 0.0f;
    std::string next;
};

class MS3DModel : public SceneNode {
public:
    explicit MS3DModel(std::string nodeName);
    ~MS3DModel() override;

    void render() override;
    void update() override;

    // True when the .ms3d file was read whole and every count and index in it
    // is sound; otherwise false and the node stays empty.
    bool load(std::string modelName);
    bool loadAnimations(std::string modelName);
    void resetJoints();
    void loadTextures();
    // A known name other than the current one restarts at 0; anything else is ignored.
    void setAnimation(std::string animationName);

    Matrix eulerToMatrix(float x, float y, float z) const;
    Matrix inverseRotation(Matrix m) const;

    std::map<std::string, std::unique_ptr<MS3DAnimation>> animations;
    std::string currentAnimation;
    float animationTime = 0.0f;
    std::vector<MS3DMesh> meshes;
    std::vector<MS3DMaterial> materials;
    std::vector<MS3DTriangle> triangles;
    std::vector<MS3DVertex> vertices;
    float animationFps = 0.0f;
    uint32_t lastTick = 0;
    std::vector<MS3DJoint> joints;

private:
    // A distinct corner normal: the vertex whose joint turns it, the normal as
    // stored, and where this frame draws it.
    struct SkinnedNormal {
        int vertex;
        Vector3 stored;
        Vector3 drawn;
    };

    bool parse(const unsigned char* data, size_t size);
    // Moves the bound vertices and corner normals into their joints' space.
    // Once only, from load: a second pass would move them again.
    void setupJoints();
    void prepareSkinning();
    void skin();
    void resolveParent(int index);
    void formLocalBox();
    void releaseAll();
    uint32_t frameTicks() const;
    const MS3DAnimation* findAnimation(const std::string& animationName) const;
    bool advanceAnimation();
    void animateJoint(MS3DJoint& joint, float time);
    void drawMesh(const MS3DMesh& mesh) const;
    void drawCorner(int triangle, int corner) const;

    // This frame's drawn position of each vertex (by vertex index) and the
    // distinct corner normals; unbound ones are set once at load.
    std::vector<Vector3> skinnedPositions;
    std::vector<SkinnedNormal> skinnedNormals;
    std::vector<int> cornerNormalIndex; // three per triangle, into skinnedNormals
};
