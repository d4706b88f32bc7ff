// Builds a MilkShape 3D model in memory and writes it as an .ms3d file (the
// packed little-endian layout the game's loader reads), plus the .ani text
// list of named animations that goes with it. Used by the data generator and
// by the model tests; the writer owns nothing but its own vectors.
// It writes exactly what it is given (indices and counts are not checked), so
// tests can make broken files with it; see the name fields below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Ms3dWriter {
public:
    struct Vertex {
        float location[3] = {0.0f, 0.0f, 0.0f};
        int8_t boneId = -1; // -1: not bound to a joint
        uint8_t flags = 0;
        uint8_t referenceCount = 0;
    };

    struct Triangle {
        uint16_t vertexIndices[3] = {0, 0, 0};
        float normals[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        float s[3] = {0.0f, 0.0f, 0.0f};
        float t[3] = {0.0f, 0.0f, 0.0f}; // the file's own t, before any flip by the loader
        uint16_t flags = 0;
        uint8_t smoothingGroup = 1;
        uint8_t groupIndex = 0;
    };

    struct Group {
        std::string name;
        std::vector<uint16_t> triangleIndices;
        int8_t materialIndex = -1; // -1: no material
        uint8_t flags = 0;
    };

    struct Material {
        std::string name;
        float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float emissive[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float shininess = 0.0f;
        float transparency = 1.0f;
        uint8_t mode = 0;
        std::string texture; // e.g. "skin.tga"; the game looks up "skin"
        std::string alphaMap;
    };

    struct Key {
        float time = 0.0f;                   // seconds
        float param[3] = {0.0f, 0.0f, 0.0f}; // Euler angles (radians) or a translation
    };

    struct Joint {
        std::string name;
        std::string parentName; // empty for a root joint
        float rotation[3] = {0.0f, 0.0f, 0.0f};
        float position[3] = {0.0f, 0.0f, 0.0f};
        std::vector<Key> rotationKeys;
        std::vector<Key> translationKeys;
        uint8_t flags = 0;
    };

    struct Animation {
        std::string name;
        int startFrame = 0;
        int endFrame = 0;
        std::string next; // its own name makes it loop
    };

    int version = 4;
    float animationFps = 30.0f;
    float currentTime = 0.0f;
    int32_t totalFrames = 0;
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
    std::vector<Joint> joints;
    std::vector<Animation> animations;

    // Conveniences for the common cases; each returns the new element's index.
    int addVertex(float x, float y, float z, int boneId = -1);
    // Corner normals are the flat face normal of the three vertices as they
    // stand now; s and t are per corner.
    int addTriangle(int a, int b, int c, const float s[3], const float t[3]);
    int addGroup(const std::string& name, const std::vector<uint16_t>& triangleIndices, int materialIndex);
    int addMaterial(const std::string& name, const std::string& texture);
    int addJoint(const std::string& name, const std::string& parentName, const float rotation[3],
                 const float position[3]);
    void addRotationKey(int joint, float time, float x, float y, float z);
    void addTranslationKey(int joint, float time, float x, float y, float z);
    void addAnimation(const std::string& name, int startFrame, int endFrame, const std::string& next);

    // The whole .ms3d file. Name fields are cut to their length; a name of the
    // full field length or longer fills the field with no NUL at all.
    std::string serialize() const;
    // The .ani text: the count, then one "name first last next" line per animation.
    std::string aniText() const;
    // Both return false when the file cannot be written.
    bool save(const std::string& path) const;
    bool saveAni(const std::string& path) const;
};
