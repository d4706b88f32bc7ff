// Scene node of a MilkShape 3D model ("./mesh/" + name + ".ms3d") with its
// skeleton, its named animations ("./mesh/" + name + ".ani"), CPU skinning and
// drawing. The node owns every array, key list, animation and texture file
// name; textures are borrowed from the TextureManager. A failed load leaves an
// empty node that draws and animates nothing.
#pragma once

#include "core/Matrix.h"
#include "core/SceneNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class Texture;

struct MS3DVertex {
    int8_t boneId = -1; // -1: not bound
    // Model space as read; after setupJoints a bound vertex is in its joint's space.
    float location[3] = {0.0f, 0.0f, 0.0f};
};

struct MS3DTriangle {
    // As read; after setupJoints a corner of a bound vertex is in its joint's space.
    float vertexNormals[3][3] = {};
    float s[3] = {};
    float t[3] = {}; // 1 - the file's t
    int vertexIndices[3] = {};
};

struct MS3DMesh {
    int materialIndex = -1;
    int numTriangles = 0;
    std::unique_ptr<int[]> triangleIndices;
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
    int numRotationKeys = 0;
    int numTranslationKeys = 0;
    std::unique_ptr<MS3DKeyframe[]> translationKeys;
    std::unique_ptr<MS3DKeyframe[]> rotationKeys;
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
    void setupJoints();
    void resetJoints();
    void loadTextures();
    // A known name other than the current one restarts at 0; anything else is ignored.
    void setAnimation(std::string animationName);

    Matrix eulerToMatrix(float x, float y, float z) const;
    Matrix inverseRotation(Matrix m) const;

    std::map<std::string, std::unique_ptr<MS3DAnimation>> animations;
    std::string currentAnimation;
    float animationTime = 0.0f;
    int numMeshes = 0;
    std::unique_ptr<MS3DMesh[]> meshes;
    int numMaterials = 0;
    std::unique_ptr<MS3DMaterial[]> materials;
    int numTriangles = 0;
    std::unique_ptr<MS3DTriangle[]> triangles;
    int numVertices = 0;
    std::unique_ptr<MS3DVertex[]> vertices;
    float animationFps = 0.0f;
    uint32_t lastTick = 0;
    int numJoints = 0;
    std::unique_ptr<MS3DJoint[]> joints;

private:
    bool parse(const unsigned char* data, size_t size);
    void resolveParent(int index);
    void formLocalBox();
    void releaseAll();
    uint32_t frameTicks() const;
    const MS3DAnimation* findAnimation(const std::string& animationName) const;
    bool advanceAnimation();
    void animateJoint(MS3DJoint& joint, float time);
    void drawMesh(const MS3DMesh& mesh) const;
    void drawCorner(const MS3DTriangle& triangle, int corner) const;
};
