/*
 * Builds the binary file in layers: small put functions append fixed-width fields to a string,
 * record functions call them in file order, and serialize strings the records together behind
 * their counts. Callers fill the public vectors through the add functions or directly, and the
 * elements refer to each other by index, so the order of the vectors matters. The animation list
 * is not part of the binary; it goes out through aniText as a separate text. Saving changes
 * nothing in the model, so it can be repeated after further edits.
 */
#include "tools/Ms3dWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Bytes go out one at a time so the file is little-endian on any host.
void putUnsigned(std::string& out, uint32_t value, int bytes) {
    // The lowest byte goes first: 0x1234 with bytes = 2 yields 0x34, then 0x12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void putU8(std::string& out, uint8_t v) {
    putUnsigned(out, v, 1);
}
void putI8(std::string& out, int8_t v) {
    // Going through uint8_t turns -1, the mark for no joint or no material, into the single byte
    // 0xFF.
    putUnsigned(out, static_cast<uint8_t>(v), 1);
}
void putU16(std::string& out, uint16_t v) {
    putUnsigned(out, v, 2);
}
void putI32(std::string& out, int32_t v) {
    putUnsigned(out, static_cast<uint32_t>(v), 4);
}

void putFloat(std::string& out, float v) {
    uint32_t bits;
    // Copying the bits keeps the float's representation, where a cast to an integer would convert
    // the value. 1.0f becomes 0x3F800000 and is written as 00 00 80 3F.
    std::memcpy(&bits, &v, sizeof bits);
    putUnsigned(out, bits, 4);
}

void putFloats(std::string& out, const float* v, int count) {
    for (int i = 0; i < count; ++i)
        putFloat(out, v[i]);
}

// A fixed text field: NUL-padded when the text is shorter than the field,
// cut without a terminator when it is not.
void putName(std::string& out, const std::string& text, size_t field) {
    // Cutting first and padding second makes the result exactly field bytes long, so whatever
    // follows keeps its offset. "tube" in a field of 32 gives 4 letters and 28 NULs.
    std::string bytes = text.substr(0, field);
    bytes.resize(field, '\0');
    out += bytes;
}

// Counts in the file are 16 bits wide, so a list may hold at most 65535 entries; 65536 would be
// written as 0.
uint16_t count16(size_t n) {
    return static_cast<uint16_t>(n);
}

// Fields are written one by one because the file order differs from the struct's and has no
// padding: 1 + 12 + 1 + 1 = 15 bytes per vertex.
void putVertex(std::string& out, const Ms3dWriter::Vertex& v) {
    putU8(out, v.flags);
    putFloats(out, v.location, 3);
    putI8(out, v.boneId);
    putU8(out, v.referenceCount);
}

void putTriangle(std::string& out, const Ms3dWriter::Triangle& t) {
    putU16(out, t.flags);
    for (uint16_t index : t.vertexIndices)
        putU16(out, index);
    for (const auto& normal : t.normals)
        putFloats(out, normal, 3);
    // The three s values come first and then the three t values, not pairs per corner.
    putFloats(out, t.s, 3);
    putFloats(out, t.t, 3);
    putU8(out, t.smoothingGroup);
    putU8(out, t.groupIndex);
}

void putGroup(std::string& out, const Ms3dWriter::Group& g) {
    putU8(out, g.flags);
    putName(out, g.name, 32);
    // The count has to precede the indices because it sets the record's length, 36 + 2n bytes: a
    // group of three triangles takes 42.
    putU16(out, count16(g.triangleIndices.size()));
    for (uint16_t index : g.triangleIndices)
        putU16(out, index);
    putI8(out, g.materialIndex);
}

void putMaterial(std::string& out, const Ms3dWriter::Material& m) {
    putName(out, m.name, 32);
    putFloats(out, m.ambient, 4);
    putFloats(out, m.diffuse, 4);
    putFloats(out, m.specular, 4);
    putFloats(out, m.emissive, 4);
    putFloat(out, m.shininess);
    putFloat(out, m.transparency);
    putU8(out, m.mode);
    putName(out, m.texture, 128);
    putName(out, m.alphaMap, 128);
}

void putKeys(std::string& out, const std::vector<Ms3dWriter::Key>& keys) {
    for (const Ms3dWriter::Key& key : keys) {
        putFloat(out, key.time);
        putFloats(out, key.param, 3);
    }
}

void putJoint(std::string& out, const Ms3dWriter::Joint& j) {
    putU8(out, j.flags);
    putName(out, j.name, 32);
    putName(out, j.parentName, 32);
    putFloats(out, j.rotation, 3);
    putFloats(out, j.position, 3);
    // Both counts stand before both key lists, so the translation keys can be found only by first
    // stepping over the rotation keys, 16 bytes each.
    putU16(out, count16(j.rotationKeys.size()));
    putU16(out, count16(j.translationKeys.size()));
    putKeys(out, j.rotationKeys);
    putKeys(out, j.translationKeys);
}

bool writeFile(const std::string& path, const std::string& bytes, std::ios::openmode mode) {
    std::ofstream out(path, mode);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Ms3dWriter::Key makeKey(float time, float x, float y, float z) {
    Ms3dWriter::Key key;
    key.time = time;
    key.param[0] = x;
    key.param[1] = y;
    key.param[2] = z;
    return key;
}

} // namespace

int Ms3dWriter::addVertex(float x, float y, float z, int boneId) {
    Vertex v;
    v.location[0] = x;
    v.location[1] = y;
    v.location[2] = z;
    // The file keeps the joint in a signed byte, which leaves 0 to 127 for joints and -1 for none.
    v.boneId = static_cast<int8_t>(boneId);
    vertices.push_back(v);
    return static_cast<int>(vertices.size()) - 1;
}

int Ms3dWriter::addTriangle(int a, int b, int c, const float s[3], const float t[3]) {
    Triangle tri;
    const int corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        tri.vertexIndices[i] = static_cast<uint16_t>(corners[i]);
        tri.s[i] = s[i];
        tri.t[i] = t[i];
    }
    const int n = static_cast<int>(vertices.size());
    // Only the normal needs real vertices. With an index out of range the triangle is still added
    // as given, and its normals stay zero.
    if (a >= 0 && b >= 0 && c >= 0 && a < n && b < n && c < n) {
        const float* p0 = vertices[a].location;
        const float* p1 = vertices[b].location;
        const float* p2 = vertices[c].location;
        const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        // The cross product points to the side from which a, b, c run counter-clockwise: (0, 0,
        // 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1).
        float normal[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
        const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        // Coinciding or collinear corners have length 0 and get a zero normal instead of a
        // division by zero.
        for (float& component : normal)
            component = length > 0.0f ? component / length : 0.0f;
        for (auto& corner : tri.normals)
            std::memcpy(corner, normal, sizeof normal);
    }
    triangles.push_back(tri);
    return static_cast<int>(triangles.size()) - 1;
}

int Ms3dWriter::addGroup(const std::string& name, const std::vector<uint16_t>& triangleIndices,
                         int materialIndex) {
    Group g;
    g.name = name;
    g.triangleIndices = triangleIndices;
    g.materialIndex = static_cast<int8_t>(materialIndex);
    groups.push_back(g);
    return static_cast<int>(groups.size()) - 1;
}

int Ms3dWriter::addMaterial(const std::string& name, const std::string& texture) {
    Material m;
    m.name = name;
    m.texture = texture;
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
}

int Ms3dWriter::addJoint(const std::string& name, const std::string& parentName, const float rotation[3],
                         const float position[3]) {
    Joint j;
    j.name = name;
    j.parentName = parentName;
    // The size is taken from the member because the array parameter is really a pointer, whose
    // sizeof would not be the 12 bytes of three floats.
    std::memcpy(j.rotation, rotation, sizeof j.rotation);
    std::memcpy(j.position, position, sizeof j.position);
    joints.push_back(j);
    return static_cast<int>(joints.size()) - 1;
}

void Ms3dWriter::addRotationKey(int joint, float time, float x, float y, float z) {
    // at throws std::out_of_range for a joint that has not been added. Keys keep the order of the
    // calls; nothing sorts them by time.
    joints.at(joint).rotationKeys.push_back(makeKey(time, x, y, z));
}

void Ms3dWriter::addTranslationKey(int joint, float time, float x, float y, float z) {
    joints.at(joint).translationKeys.push_back(makeKey(time, x, y, z));
}

void Ms3dWriter::addAnimation(const std::string& name, int startFrame, int endFrame,
                              const std::string& next) {
    animations.push_back(Animation{name, startFrame, endFrame, next});
}

std::string Ms3dWriter::serialize() const {
    // The tag is ten characters without a terminator, so with the version the header takes 14
    // bytes.
    std::string out = "MS3D000000";
    putI32(out, version);
    putU16(out, count16(vertices.size()));
    for (const Vertex& v : vertices)
        putVertex(out, v);
    putU16(out, count16(triangles.size()));
    for (const Triangle& t : triangles)
        putTriangle(out, t);
    putU16(out, count16(groups.size()));
    for (const Group& g : groups)
        putGroup(out, g);
    putU16(out, count16(materials.size()));
    for (const Material& m : materials)
        putMaterial(out, m);
    putFloat(out, animationFps);
    putFloat(out, currentTime);
    putI32(out, totalFrames);
    putU16(out, count16(joints.size()));
    for (const Joint& j : joints)
        putJoint(out, j);
    return out;
}

std::string Ms3dWriter::aniText() const {
    std::ostringstream out;
    // The global locale may group digits and print 1000 as 1,000; the classic one does not.
    out.imbue(std::locale::classic());
    out << animations.size() << "\n";
    // Names are written unquoted, so a space inside one would look like a field separator.
    for (const Animation& a : animations)
        out << a.name << " " << a.startFrame << " " << a.endFrame << " " << a.next << "\n";
    return out.str();
}

bool Ms3dWriter::save(const std::string& path) const {
    // Binary mode keeps systems that translate line ends from inserting bytes wherever a data byte
    // happens to equal a newline.
    return writeFile(path, serialize(), std::ios::binary | std::ios::trunc);
}

bool Ms3dWriter::saveAni(const std::string& path) const {
    return writeFile(path, aniText(), std::ios::trunc);
}
