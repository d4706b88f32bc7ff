/*
 * Turns the bytes of a model file into meshes hung on a joint tree, then poses and draws them with
 * fixed-function OpenGL. load reads the file into a buffer and parse walks it in file order
 * through ByteReader, checking counts and indices before later code relies on them. The steps
 * after that depend on their order: box, move into joint space, skinning tables, rest pose, then
 * textures and animations. From then on the joints' final matrices link the two halves of a frame:
 * update writes them from the clock and the keys, and render multiplies the stored joint-space
 * data by them. A joint's parent always stands earlier in the array, so one forward pass is enough
 * to place the whole skeleton.
 */
#include "render/MS3DModel.h"

#include "core/DataName.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "core/Vector3.h"
#include "render/Quaternion.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <locale>
#include <vector>

namespace {

// Walks the file image. Every read first checks the bytes left and fails
// without moving, so a short or lying file can never be read past its end.
class ByteReader {
public:
    ByteReader(const unsigned char* bytes, size_t length) : data(bytes), size(length) {}

    // pos moves only after a successful check, so it stays at or below size and this unsigned
    // subtraction cannot wrap.
    size_t remaining() const { return size - pos; }
    bool has(size_t n) const { return remaining() >= n; }

    bool skip(size_t n) {
        if (!has(n))
            return false;
        pos += n;
        return true;
    }

    bool u8(uint8_t& out) { return little(out, 1); }
    bool u16(uint16_t& out) { return little(out, 2); }

    bool i8(int8_t& out) {
        uint8_t raw = 0;
        if (!u8(raw))
            return false;
        out = static_cast<int8_t>(raw);
        return true;
    }

    bool i32(int32_t& out) {
        uint32_t raw = 0;
        if (!little(raw, 4))
            return false;
        out = static_cast<int32_t>(raw);
        return true;
    }

    // The four bytes are put together as an integer first and then copied bit for bit, since a
    // numeric cast would convert the value instead of keeping its pattern.
    bool f32(float& out) {
        uint32_t raw = 0;
        if (!little(raw, 4))
            return false;
        std::memcpy(&out, &raw, sizeof out);
        return true;
    }

    // All or nothing: the check covers the whole array, so the single reads in the loop cannot
    // fail and a short file leaves `out` untouched.
    bool floats(float* out, int count) {
        if (!has(4u * static_cast<size_t>(count)))
            return false;
        for (int i = 0; i < count; ++i)
            f32(out[i]);
        return true;
    }

    // Length of the text in a fixed field: up to its NUL or the whole field.
    bool textLength(size_t field, size_t& length) const {
        // Only looks ahead and leaves the position alone, so a caller can size a buffer from the
        // length and then read the same field with text().
        if (!has(field))
            return false;
        const void* nul = std::memchr(data + pos, 0, field);
        length = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - (data + pos)) : field;
        return true;
    }

    // A fixed text field into a char buffer of `capacity` bytes (room for the
    // NUL included); an unterminated or too long name is cut to fit.
    bool text(size_t field, char* out, size_t capacity) {
        size_t length;
        if (!textLength(field, length))
            return false;
        // `capacity` must be at least 1, or the subtraction wraps. A 32-byte field without a NUL
        // read into a 32-byte buffer keeps its first 31 characters.
        length = std::min(length, capacity - 1);
        std::memcpy(out, data + pos, length);
        out[length] = '\0';
        // The position moves by the whole field, not by the text length, because the bytes after
        // the NUL still belong to this field.
        pos += field;
        return true;
    }

    const unsigned char* here() const { return data + pos; }

private:
    // Builds a little-endian value from its last byte down, so the result does not depend on the
    // byte order of the machine: the bytes 34 12 (hex) give 0x1234. `bytes` may be at most 4, the
    // width of the accumulator.
    template <typename T> bool little(T& out, int bytes) {
        if (!has(static_cast<size_t>(bytes)))
            return false;
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | data[pos + static_cast<size_t>(i)];
        out = static_cast<T>(value);
        pos += static_cast<size_t>(bytes);
        return true;
    }

    const unsigned char* data;
    size_t size;
    size_t pos = 0;
};

const char MS3D_IDENTIFIER[] = "MS3D000000";
const size_t MS3D_HEADER_BYTES = 14; // identifier and version
// These sizes must equal what the readers below consume. A vertex is 1 + 12 + 1 + 1 = 15 bytes and
// a triangle 2 + 6 + 36 + 12 + 12 + 2 = 70. The two MIN sizes count a group without triangles (1 +
// 32 + 2 + 1 = 36) and a joint without keys (1 + 32 + 32 + 12 + 12 + 2 + 2 = 93).
const size_t VERTEX_BYTES = 15;
const size_t TRIANGLE_BYTES = 70;
const size_t GROUP_MIN_BYTES = 36;
const size_t MATERIAL_BYTES = 361;
const size_t JOINT_MIN_BYTES = 93;
const size_t KEY_BYTES = 16;
const float BOX_MARGIN = 3.0f;

// A count followed by that many records of at least `recordBytes` each; the
// records are made here, so the count lives only in the container's size.
template <typename Record> bool readCount(ByteReader& in, size_t recordBytes, std::vector<Record>& records) {
    uint16_t n = 0;
    // The bytes must be there before anything is allocated, so a false count cannot ask for more
    // records than the file could hold: 100 vertices need 1500 bytes left. For records of fixed
    // size this one check also covers every later read, which is why their readers ignore the
    // results.
    if (!in.u16(n) || !in.has(recordBytes * n))
        return false;
    records.clear();
    records.resize(n);
    return true;
}

bool readVertices(ByteReader& in, MS3DModel& model) {
    if (!readCount(in, VERTEX_BYTES, model.vertices))
        return false;
    for (MS3DVertex& v : model.vertices) {
        in.skip(1);
        in.floats(v.location, 3);
        in.i8(v.boneId);
        in.skip(1);
    }
    return true;
}

bool readTriangles(ByteReader& in, MS3DModel& model) {
    if (!readCount(in, TRIANGLE_BYTES, model.triangles))
        return false;
    for (MS3DTriangle& t : model.triangles) {
        in.skip(2);
        for (int& index : t.vertexIndices) {
            uint16_t raw = 0;
            in.u16(raw);
            // Vertices come earlier in the file, so the index can be checked at once. Skinning and
            // drawing index the vertex array with it unchecked. Returning here leaves a
            // half-filled model, which load clears.
            if (raw >= model.vertices.size())
                return false;
            index = raw;
        }
        for (auto& normal : t.vertexNormals)
            in.floats(normal, 3);
        in.floats(t.s, 3);
        in.floats(t.t, 3);
        // Turns the vertical texture axis over, so 0.25 in the file is stored as 0.75. drawCorner
        // relies on this being done for every corner.
        for (float& fileT : t.t)
            fileT = 1.0f - fileT;
        in.skip(2);
    }
    return true;
}

bool readGroup(ByteReader& in, MS3DMesh& mesh, size_t numTriangles) {
    uint16_t count = 0;
    // A group has no fixed size, so the count from readCount is only a lower bound. This check
    // covers two bytes per triangle index plus the material byte behind them, and the reads below
    // then cannot fail.
    if (!in.skip(1 + 32) || !in.u16(count) || !in.has(2u * count + 1u))
        return false;
    mesh.triangleIndices.assign(count, 0);
    for (int& index : mesh.triangleIndices) {
        uint16_t raw = 0;
        in.u16(raw);
        if (raw >= numTriangles)
            return false;
        index = raw;
    }
    // Read as a signed byte, so 255 in the file becomes -1, no material. The upper bound waits for
    // laterIndicesValid because the materials follow the groups.
    int8_t material = -1;
    in.i8(material);
    mesh.materialIndex = material;
    return true;
}

bool readGroups(ByteReader& in, MS3DModel& model) {
    if (!readCount(in, GROUP_MIN_BYTES, model.meshes))
        return false;
    for (MS3DMesh& mesh : model.meshes)
        if (!readGroup(in, mesh, model.triangles.size()))
            return false;
    return true;
}

void readMaterial(ByteReader& in, MS3DMaterial& m) {
    in.skip(32);
    in.floats(m.ambient, 4);
    in.floats(m.diffuse, 4);
    in.floats(m.specular, 4);
    in.floats(m.emissive, 4);
    in.f32(m.shininess);
    in.skip(4 + 1);
    // The buffer is made to fit the name: one that fills all 128 bytes without a NUL gets 129 and
    // is kept whole. textLength must come before text, which moves past the field.
    size_t length = 0;
    in.textLength(128, length);
    m.textureFilename.reset(new char[length + 1]);
    in.text(128, m.textureFilename.get(), length + 1);
    in.skip(128);
}

bool readMaterials(ByteReader& in, MS3DModel& model) {
    if (!readCount(in, MATERIAL_BYTES, model.materials))
        return false;
    for (MS3DMaterial& material : model.materials)
        readMaterial(in, material);
    return true;
}

// Fills a list that readJointFields has already sized. The file holds a joint's rotation keys
// before its translation keys, so the two calls in parse must keep that order.
bool readKeys(ByteReader& in, int jointIndex, std::vector<MS3DKeyframe>& keys) {
    for (MS3DKeyframe& key : keys) {
        key.jointIndex = jointIndex;
        if (!in.f32(key.time) || !in.floats(key.param, 3))
            return false;
    }
    return true;
}

// The fields before the keys; the two key lists are sized from their counts.
bool readJointFields(ByteReader& in, MS3DJoint& j) {
    uint16_t rotationKeys = 0, translationKeys = 0;
    // The chain follows the file's field order and stops at the first failure. Its last test needs
    // both counts read, and it must pass before the lists are sized: 10 rotation and 5 translation
    // keys need 240 bytes left.
    if (!in.skip(1) || !in.text(32, j.name, sizeof j.name) ||
        !in.text(32, j.parentName, sizeof j.parentName) || !in.floats(j.rotation, 3) ||
        !in.floats(j.position, 3) || !in.u16(rotationKeys) || !in.u16(translationKeys) ||
        !in.has(KEY_BYTES * (size_t(rotationKeys) + translationKeys)))
        return false;
    j.rotationKeys.resize(rotationKeys);
    j.translationKeys.resize(translationKeys);
    return true;
}

bool caseInsensitiveEqual(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the end of the shorter string, so this is true only when both ended
    // together: "Bone" against "Bone1" compares NUL with '1' and fails.
    return *a == *b;
}

// Indices that can only be checked once the arrays they point into are read.
bool laterIndicesValid(const MS3DModel& model) {
    // -1 is the one negative index let through, for no material or no joint. Bone numbers are
    // signed bytes, so a file byte of 200 arrives as -56 and the model is refused, and 127 is the
    // highest joint a vertex can name.
    const int numMaterials = static_cast<int>(model.materials.size());
    for (const MS3DMesh& mesh : model.meshes)
        if (mesh.materialIndex != -1 && (mesh.materialIndex < 0 || mesh.materialIndex >= numMaterials))
            return false;
    const int numJoints = static_cast<int>(model.joints.size());
    for (const MS3DVertex& v : model.vertices)
        if (v.boneId != -1 && (v.boneId < 0 || v.boneId >= numJoints))
            return false;
    return true;
}

// "C:\models\skin.bmp" and "skin.tga" both name the texture "skin": the
// three-letter extension goes, then any DOS folder part.
std::string textureLookupName(const std::string& fileName) {
    std::string name = fileName;
    // Four characters go without a look at what they are, so a name needs an extension of a dot
    // and three letters to come out right. Shorter names stay as they are.
    if (name.size() >= 4)
        name.resize(name.size() - 4);
    const size_t slash = name.rfind('\\');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    return name;
}

struct KeySpan {
    const MS3DKeyframe* from;
    const MS3DKeyframe* to; // null before the first or after the last key: hold `from`
    float u;
};

// The key search starts at the first key every frame; `cursor` ends on the
// first key at or after `time`.
KeySpan findSpan(const std::vector<MS3DKeyframe>& keys, float time, int& cursor) {
    // The list must not be empty, since both hold cases take the address of an element;
    // animateJoint checks that first.
    const int count = static_cast<int>(keys.size());
    cursor = 0;
    while (cursor < count && keys[cursor].time < time)
        ++cursor;
    if (cursor == 0)
        return {&keys[0], nullptr, 0.0f};
    if (cursor == count)
        return {&keys[count - 1], nullptr, 0.0f};
    // The loop passed p and stopped at c, so p lies strictly before `time` and the divisor is
    // above zero even when keys share a time. With keys at 1.0 and 2.0 and a time of 1.5, u is
    // 0.5.
    const MS3DKeyframe& p = keys[cursor - 1];
    const MS3DKeyframe& c = keys[cursor];
    return {&p, &c, (time - p.time) / (c.time - p.time)};
}

// Zero, negative, infinite and NaN rates all fail, so the division of frame numbers by the rate
// gives usable seconds.
bool validFps(float fps) {
    return std::isfinite(fps) && fps > 0.0f;
}

} // namespace

MS3DModel::MS3DModel(std::string nodeName) : SceneNode(std::move(nodeName)) {}

MS3DModel::~MS3DModel() {
    releaseAll();
}

// Brings back the empty state after a parse that stopped halfway. Textures are only borrowed, so
// dropping the materials leaves them with the manager. The box needs no reset on that path because
// load forms it only after parse succeeds.
void MS3DModel::releaseAll() {
    meshes.clear();
    materials.clear();
    triangles.clear();
    vertices.clear();
    joints.clear();
    skinnedPositions.clear();
    skinnedNormals.clear();
    cornerNormalIndex.clear();
    animations.clear();
    currentAnimation.clear();
    animationTime = 0.0f;
    animationFps = 0.0f;
}

bool MS3DModel::load(std::string modelName) {
    std::ifstream file("./mesh/" + modelName + ".ms3d", std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg reports failure as -1, which would become a huge buffer size once cast to size_t.
    if (size < 0)
        return false;
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    file.seekg(0, std::ios::beg);
    file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (!file)
        return false;
    file.close();

    if (!parse(buffer.data(), buffer.size())) {
        releaseAll();
        return false;
    }
    // Before the bound vertices move into joint space: the box must hold the
    // model where it is drawn, or culling would hide it while on screen.
    formLocalBox();
    setupJoints();
    // Must follow setupJoints, because it copies positions and normals as they stand and skin
    // expects the bound ones in joint space.
    prepareSkinning();
    // Gives each joint its rest pose, so a model without animations is drawn as it was modelled.
    resetJoints();
    loadTextures();
    // The result is ignored on purpose of the flow here: a model without an animation file still
    // loads and stays in its rest pose.
    loadAnimations(modelName);
    // Starts the clock now, so that the first update does not count the time before loading as
    // animation time.
    lastTick = frameTicks();
    return true;
}

// Sections have no offsets in the file, so each reader must consume exactly its own bytes for the
// next one to start in the right place. On false the arrays may be partly filled, and the caller
// has to clear them.
bool MS3DModel::parse(const unsigned char* data, size_t size) {
    ByteReader in(data, size);
    if (!in.has(MS3D_HEADER_BYTES) || std::memcmp(in.here(), MS3D_IDENTIFIER, 10) != 0)
        return false;
    int32_t version = 0;
    in.skip(10);
    in.i32(version);
    if (version < 3 || version > 4)
        return false;
    if (!readVertices(in, *this) || !readTriangles(in, *this) || !readGroups(in, *this) ||
        !readMaterials(in, *this))
        return false;
    if (!in.f32(animationFps) || !in.skip(4 + 4) || !readCount(in, JOINT_MIN_BYTES, joints))
        return false;
    for (int i = 0; i < static_cast<int>(joints.size()); ++i) {
        MS3DJoint& j = joints[i];
        if (!readJointFields(in, j) || !readKeys(in, i, j.rotationKeys) ||
            !readKeys(in, i, j.translationKeys))
            return false;
        // Resolved while only this joint and earlier ones have names. Every parent index is
        // therefore smaller than its child's, which setupJoints and update need for their single
        // forward pass.
        resolveParent(i);
    }
    return laterIndicesValid(*this);
}

void MS3DModel::resolveParent(int index) {
    MS3DJoint& joint = joints[index];
    // A parent name that matches no earlier joint makes a root rather than a
    // dangling index.
    joint.parent = -1;
    if (joint.parentName[0] == '\0')
        return;
    // Looking only at earlier joints rules out a joint being its own parent and any loop of
    // parents. If names repeat, the first match wins.
    for (int i = 0; i < index; ++i)
        if (caseInsensitiveEqual(joints[i].name, joint.parentName)) {
            joint.parent = i;
            return;
        }
}

void MS3DModel::formLocalBox() {
    for (const MS3DVertex& v : vertices)
        localBox->addPoint(Vector3(v.location[0], v.location[1], v.location[2]));
    // Two more points, one beyond each corner, widen the box by the margin on every axis: an
    // extent of 0 to 10 becomes -3 to 13.
    localBox->addPoint(localBox->min - BOX_MARGIN);
    localBox->addPoint(localBox->max + BOX_MARGIN);
}

void MS3DModel::setupJoints() {
    for (MS3DJoint& j : joints) {
        j.relative = eulerToMatrix(j.rotation[0], j.rotation[1], j.rotation[2]);
        j.relative.setTranslation(j.position[0], j.position[1], j.position[2]);
        // Reads the parent's absolute matrix, which is already final for this pass because the
        // parent comes earlier in the array.
        j.absolute = j.parent == -1 ? j.relative : joints[j.parent].absolute * j.relative;
    }
    for (MS3DVertex& v : vertices) {
        if (v.boneId == -1)
            continue;
        const Matrix& a = joints[v.boneId].absolute;
        // Undoes the joint's rest placement: first the shift, then the turn. With an unrotated
        // joint at (5, 0, 0), a vertex at (7, 0, 0) is stored as (2, 0, 0), and multiplying by the
        // rest matrix in skin brings it back to 7.
        const Vector3 local =
            inverseRotation(a) * (Vector3(v.location[0], v.location[1], v.location[2]) - a.getTranslation());
        v.location[0] = local.x;
        v.location[1] = local.y;
        v.location[2] = local.z;
    }
    // Corner normals go into the same joint space, so that the joint's final
    // rotation turns them back rather than turning the file's normal again.
    for (MS3DTriangle& t : triangles) {
        for (int c = 0; c < 3; ++c) {
            const int bone = vertices[t.vertexIndices[c]].boneId;
            if (bone == -1)
                continue;
            float* n = t.vertexNormals[c];
            // A normal is a direction, so the joint's translation is left out here, unlike for the
            // vertices above. Normals belong to corners and not to vertices, so each is turned
            // exactly once even where triangles share a vertex.
            const Vector3 local = inverseRotation(joints[bone].absolute) * Vector3(n[0], n[1], n[2]);
            n[0] = local.x;
            n[1] = local.y;
            n[2] = local.z;
        }
    }
}

void MS3DModel::resetJoints() {
    // Also runs at the start of each animated update, so when the animation chain ends in that
    // update the joints are left at rest.
    for (MS3DJoint& j : joints) {
        j.currentTranslationKey = 0;
        j.currentRotationKey = 0;
        j.final = j.absolute;
    }
}

void MS3DModel::loadTextures() {
    TextureManager* manager = g_moduleManager ? g_moduleManager->getTextureManager() : nullptr;
    for (MS3DMaterial& m : materials) {
        // Stays null when there is no manager, no file name or a name that isDataName rejects;
        // drawMesh then draws the mesh untextured.
        m.texture = nullptr;
        if (!manager || !m.textureFilename || m.textureFilename[0] == '\0')
            continue;
        const std::string name = textureLookupName(m.textureFilename.get());
        if (isDataName(name))
            m.texture = manager->getTexture(name);
    }
}

bool MS3DModel::loadAnimations(std::string modelName) {
    std::ifstream file("./mesh/" + modelName + ".ani");
    if (!file)
        return false;
    // Keeps number parsing independent of the program's global locale, which could otherwise bring
    // in digit grouping.
    file.imbue(std::locale::classic());
    // Frame numbers become seconds through the fps; without a usable rate
    // there is no time line to play.
    if (!validFps(animationFps))
        return true;
    int count = 0;
    file >> count;
    for (int i = 0; file && i < count; ++i) {
        auto animation = std::make_unique<MS3DAnimation>();
        // Four fields parted by white space, so names cannot contain spaces. A broken or short
        // entry ends the list, and the entries before it stay usable.
        if (!(file >> animation->name >> animation->startFrame >> animation->endFrame >> animation->next))
            break;
        // At 25 frames a second, frames 50 to 100 run from 2 s to 4 s and last 2 s. All animations
        // are stretches of one shared time line, the same one the keys use.
        animation->startTime = static_cast<float>(animation->startFrame) / animationFps;
        animation->endTime = static_cast<float>(animation->endFrame) / animationFps;
        animation->duration = animation->endTime - animation->startTime;
        // Copied because the pointer is empty after the move, while setAnimation still needs the
        // name. An entry with a repeated name replaces the earlier one.
        const std::string name = animation->name;
        animations[name] = std::move(animation);
        // The first entry starts playing by itself, and it has to be in the map already because
        // setAnimation ignores unknown names.
        if (i == 0)
            setAnimation(name);
    }
    return true;
}

void MS3DModel::setAnimation(std::string animationName) {
    if (animationName == currentAnimation || animations.find(animationName) == animations.end())
        return;
    animationTime = 0.0f;
    currentAnimation = animationName;
}

// Angles are in radians and turn about x first, then y, then z. The matrix is column-major, as
// OpenGL takes it: with z at 90 degrees and the others 0, m[0] is 0 and m[1] is 1, so the x axis
// lands on y.
Matrix MS3DModel::eulerToMatrix(float x, float y, float z) const {
    const double cx = std::cos(x), sx = std::sin(x);
    const double cy = std::cos(y), sy = std::sin(y);
    const double cz = std::cos(z), sz = std::sin(z);
    // The angles' cosines and sines are float values; only the products are wide.
    const double fcx = float(cx), fsx = float(sx), fcy = float(cy), fsy = float(sy), fcz = float(cz),
                 fsz = float(sz);
    Matrix r;
    r.m[0] = float(fcy * fcz);
    r.m[1] = float(fcy * fsz);
    r.m[2] = float(-fsy);
    r.m[4] = float(fsx * fsy * fcz - fcx * fsz);
    r.m[5] = float(fsx * fsy * fsz + fcx * fcz);
    r.m[6] = float(fsx * fcy);
    r.m[8] = float(fcx * fsy * fcz + fsx * fsz);
    r.m[9] = float(fcx * fsy * fsz - fsx * fcz);
    r.m[10] = float(fcx * fcy);
    return r;
}

Matrix MS3DModel::inverseRotation(Matrix m) const {
    // Inverts the upper 3x3 block as cofactors over the determinant and leaves the translation
    // out, so callers must subtract it themselves. Products are formed in double and rounded to
    // float once per minor.
    const float* a = m.m;
    auto minor = [a](int p, int q, int r, int s) { return float(double(a[p]) * a[q] - double(a[r]) * a[s]); };
    const float d = float(double(a[0]) * minor(5, 10, 9, 6) - double(a[4]) * minor(1, 10, 9, 2) +
                          double(a[8]) * minor(1, 6, 5, 2));
    Matrix r;
    // A (nearly) singular block has no useful inverse; the identity keeps the
    // vertices where they are.
    if (std::fabs(d) < 0.0005f)
        return r;
    r.m[0] = minor(5, 10, 9, 6) / d;
    r.m[1] = -minor(1, 10, 9, 2) / d;
    r.m[2] = minor(1, 6, 5, 2) / d;
    r.m[4] = -minor(4, 10, 6, 8) / d;
    r.m[5] = minor(0, 10, 8, 2) / d;
    r.m[6] = -minor(0, 6, 2, 4) / d;
    r.m[8] = minor(4, 9, 8, 5) / d;
    r.m[9] = -minor(0, 9, 8, 1) / d;
    r.m[10] = minor(0, 5, 1, 4) / d;
    return r;
}

uint32_t MS3DModel::frameTicks() const {
    Timer* timer = g_moduleManager ? g_moduleManager->getTimer() : nullptr;
    // Without a timer the last tick comes back, so update sees no time pass and the animation
    // stands still.
    return timer ? timer->getLastTicks() : lastTick;
}

const MS3DAnimation* MS3DModel::findAnimation(const std::string& animationName) const {
    auto found = animations.find(animationName);
    return found == animations.end() ? nullptr : found->second.get();
}

bool MS3DModel::advanceAnimation() {
    const MS3DAnimation* animation = findAnimation(currentAnimation);
    // Past one full pass over the list only animations of no length remain in
    // the chain; the one reached then holds its first frame.
    size_t hops = 0;
    while (animation && animation->duration <= animationTime && hops++ <= animations.size()) {
        // Time beyond the end is dropped rather than carried over: at 2.1 s into a 2 s animation,
        // the next one starts at 0. An animation that names itself as next loops this way.
        animationTime = 0.0f;
        currentAnimation = animation->next;
        animation = findAnimation(currentAnimation);
    }
    if (animation)
        return true;
    // A next name that names nothing: the model stops and rests.
    currentAnimation.clear();
    animationTime = 0.0f;
    return false;
}

void MS3DModel::animateJoint(MS3DJoint& joint, float time) {
    // A kind of key the joint lacks keeps its rest value: keys are relative to
    // the rest pose, so that is no turn and no shift.
    Matrix motion;
    if (!joint.rotationKeys.empty()) {
        const KeySpan span = findSpan(joint.rotationKeys, time, joint.currentRotationKey);
        if (!span.to) {
            // Assigning replaces the whole matrix, translation included, so the shift below has to
            // be set after the rotation.
            motion = eulerToMatrix(span.from->param[0], span.from->param[1], span.from->param[2]);
        } else {
            const Quaternion from(span.from->param[0], span.from->param[1], span.from->param[2]);
            const Quaternion to(span.to->param[0], span.to->param[1], span.to->param[2]);
            motion = Quaternion().slerp(from, to, span.u).toMatrix();
        }
    }
    if (!joint.translationKeys.empty()) {
        const KeySpan span = findSpan(joint.translationKeys, time, joint.currentTranslationKey);
        float shift[3];
        // Between two keys the shift is linear: from 2 to 6 at u = 0.25 gives 3. Outside the keyed
        // range the nearest key's value is held.
        for (int k = 0; k < 3; ++k)
            shift[k] = span.to ? span.from->param[k] + (span.to->param[k] - span.from->param[k]) * span.u
                               : span.from->param[k];
        motion.setTranslation(shift[0], shift[1], shift[2]);
    }
    // A joint without keys still follows an animated parent.
    const Matrix local = joint.relative * motion;
    // The parent's final matrix must already be this frame's, so joints have to be animated in
    // array order.
    joint.final = joint.parent == -1 ? local : joints[joint.parent].final * local;
}

void MS3DModel::update() {
    if (!currentAnimation.empty()) {
        const uint32_t now = frameTicks();
        // Ticks are milliseconds. Unsigned subtraction followed by the signed cast stays right
        // when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
        animationTime += static_cast<int32_t>(now - lastTick) / 1000.0;
        lastTick = now;
        resetJoints();
        if (advanceAnimation()) {
            // animationTime counts from the start of the current animation, while key times lie on
            // the shared time line, hence the sum. The lookup cannot be null here because
            // advanceAnimation returned true.
            const float time = findAnimation(currentAnimation)->startTime + animationTime;
            for (MS3DJoint& joint : joints)
                animateJoint(joint, time);
        }
    }
    SceneNode::update();
}

void MS3DModel::prepareSkinning() {
    skinnedPositions.clear();
    for (const MS3DVertex& v : vertices)
        skinnedPositions.emplace_back(v.location[0], v.location[1], v.location[2]);
    // Corners that share a vertex and carry the same normal bits share one
    // skinned normal; the comparison is exact, so each corner still draws the
    // value its own normal gives.
    std::vector<std::vector<int>> normalsOfVertex(vertices.size());
    skinnedNormals.clear();
    cornerNormalIndex.clear();
    for (const MS3DTriangle& t : triangles) {
        for (int c = 0; c < 3; ++c) {
            const int vertex = t.vertexIndices[c];
            const Vector3 stored(t.vertexNormals[c][0], t.vertexNormals[c][1], t.vertexNormals[c][2]);
            int index = -1;
            // Only normals of the same vertex are compared. Equal normals on different vertices
            // stay apart because their vertices may hang on different joints.
            for (int candidate : normalsOfVertex[size_t(vertex)])
                if (std::memcmp(&skinnedNormals[size_t(candidate)].stored, &stored, sizeof stored) == 0)
                    index = candidate;
            if (index == -1) {
                index = static_cast<int>(skinnedNormals.size());
                // The drawn value starts as the stored one. For an unbound vertex skin leaves it
                // so, and that is what gets drawn.
                skinnedNormals.push_back({vertex, stored, stored});
                normalsOfVertex[size_t(vertex)].push_back(index);
            }
            // Appended once per corner in triangle order, which gives the 3 * triangle + corner
            // layout that drawCorner indexes by.
            cornerNormalIndex.push_back(index);
        }
    }
}

// Each bound vertex and each distinct normal goes through its joint's final
// matrix once; only the rotation reaches the normals.
void MS3DModel::skin() {
    std::vector<Matrix> turns(joints.size());
    for (size_t j = 0; j < joints.size(); ++j) {
        // A copy with its translation cleared, made once per joint, so that normals are turned but
        // not shifted.
        turns[j] = joints[j].final;
        turns[j].setTranslation(0.0f, 0.0f, 0.0f);
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        const MS3DVertex& v = vertices[i];
        if (v.boneId != -1)
            skinnedPositions[i] =
                joints[size_t(v.boneId)].final * Vector3(v.location[0], v.location[1], v.location[2]);
    }
    for (SkinnedNormal& n : skinnedNormals) {
        const int bone = vertices[size_t(n.vertex)].boneId;
        if (bone == -1)
            continue;
        // Computed from the stored normal each frame, so rounding does not build up over time.
        // Normalizing touches only the drawn copy.
        n.drawn = turns[size_t(bone)] * n.stored;
        n.drawn.normalize();
    }
}

void MS3DModel::render() {
    glPushMatrix();
    glMultMatrixf(worldMatrix.m);
    // Saved because drawMesh switches texturing on or off for each mesh; the caller's setting is
    // put back once all are drawn.
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    skin();
    for (const MS3DMesh& mesh : meshes)
        drawMesh(mesh);
    if (textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    // Popped before the base class renders, so this node's world matrix is not applied to whatever
    // that draws.
    glPopMatrix();
    SceneNode::render();
}

void MS3DModel::drawMesh(const MS3DMesh& mesh) const {
    // The upper bound was checked at load. A mesh without a material sets no material values and
    // so is drawn with those last set in GL.
    const MS3DMaterial* material = mesh.materialIndex >= 0 ? &materials[size_t(mesh.materialIndex)] : nullptr;
    if (material) {
        glMaterialfv(GL_FRONT, GL_AMBIENT, material->ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, material->diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, material->specular);
        glMaterialfv(GL_FRONT, GL_EMISSION, material->emissive);
        glMaterialf(GL_FRONT, GL_SHININESS, material->shininess);
    }
    if (material && material->texture) {
        material->texture->bind();
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    // Binding a texture and switching texturing are not allowed between glBegin and glEnd, so all
    // state is set before this point.
    glBegin(GL_TRIANGLES);
    for (int triangle : mesh.triangleIndices)
        for (int c = 0; c < 3; ++c)
            drawCorner(triangle, c);
    glEnd();
}

void MS3DModel::drawCorner(int triangle, int corner) const {
    const MS3DTriangle& t = triangles[size_t(triangle)];
    const int vertex = t.vertexIndices[corner];
    // The stored t is flipped already; unbound corners flip it back.
    const bool bound = vertices[size_t(vertex)].boneId != -1;
    glTexCoord2f(t.s[corner], bound ? t.t[corner] : 1.0f - t.t[corner]);
    // Corner 2 of triangle 4 is entry 14 of the index list.
    const Vector3& normal = skinnedNormals[size_t(cornerNormalIndex[size_t(3 * triangle + corner)])].drawn;
    glNormal3f(normal.x, normal.y, normal.z);
    const Vector3& position = skinnedPositions[size_t(vertex)];
    // Must come last: glVertex emits the corner with the texture coordinate and normal current at
    // that moment.
    glVertex3f(position.x, position.y, position.z);
}
