#include "csg/csgObject.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "csg/csgBound.h"
#include "csg/csgPolygon.h"
#include "csg/csgSurfaceMend.h"
#include "csg/csgSweepPath.h"
#include "csg/csgVertex.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <unordered_map>

namespace {
// Below this many faces a solid without a grid is walked for the faces near a
// box: a crater is asked twice per cut, and is cut only once.
const size_t WALKED_WITHOUT_GRID = 4096;
} // namespace

csgObject::csgObject() : SceneNode("<no name>") {
    collisionDetection = g_moduleManager ? g_moduleManager->getCollisionDetection() : nullptr;
    localBox->set(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    initDrawing();
}

csgObject::~csgObject() {
    bound.reset();
    releaseBuffers();
    clearPolygons();
    clearVertices();
    textures.clear();
}

int csgObject::getCollisionType() {
    return 1;
}

csgObject* csgObject::asCsgObject() {
    return this;
}

size_t csgObject::getNumFaces() const {
    size_t total = 0;
    for (const auto& group : groups)
        total += group->size();
    return total;
}

// ---------------------------------------------------------------------------
// Loading

bool csgObject::load(std::string path) {
    const std::string fileName = path + ".csg";
    clearSolid();

    std::ifstream in(fileName);
    if (!in) {
        debugLog(" csgObject: Could not open csg file '%s' \n", fileName.c_str());
        return false;
    }
    in.imbue(std::locale::classic());
    if (!readFile(in)) {
        // A broken piece is skipped by the level like a missing one, so it
        // must not leave half a solid behind.
        debugLog(" csgObject: Bad csg file '%s' \n", fileName.c_str());
        clearSolid();
        return false;
    }
    rebuildBound();
    computeVertexNormals();
    return true;
}

void csgObject::copyLoaded(const csgObject& source) {
    clearSolid();
    // The vertex list first, in its order: a face made later finds its
    // corners here, and each corner lists its faces in the order they come.
    std::unordered_map<const csgVertex*, csgVertex*> copyOf;
    copyOf.reserve(source.vertices.size());
    for (const csgVertex* v : source.vertices) {
        csgVertex* copy = vertexPool.make(v->position);
        copy->normal = v->normal;
        addVertex(copy);
        copyOf.emplace(v, copy);
    }
    // The source's faces passed the load's checks on the same corners, and
    // its normals are what the same faces in the same order give: both are
    // taken as they are.
    for (const auto& sourceGroup : source.groups) {
        groups.push_back(std::make_unique<csgFaceGroup>());
        csgFaceGroup* group = groups.back().get();
        for (const csgPolygon* f : *sourceGroup) {
            csgVertex* const corner[3] = {copyOf.at(f->getA()), copyOf.at(f->getB()), copyOf.at(f->getC())};
            csgPolygon* face =
                addPieceUV(group, corner[0], corner[1], corner[2], f->getUvA(), f->getUvB(), f->getUvC());
            for (int k = 0; k < 3; ++k)
                face->setCornerNormal(corner[k], f->getCornerNormal(k));
        }
        leaveRoomToGrow(group);
    }
    for (const std::string& name : source.textureNames)
        addTexture(name);
    rebuildBound();
}

void csgObject::clearSolid() {
    clearPolygons();
    clearVertices();
    textures.clear();
    textureNames.clear();
}

void csgObject::addTexture(const std::string& name) {
    TextureManager* manager = g_moduleManager ? g_moduleManager->getTextureManager() : nullptr;
    textures.push_back(manager ? manager->getTexture(name) : nullptr);
    textureNames.push_back(name);
}

bool csgObject::readFile(std::istream& in) {
    int groupCount = 0;
    if (!(in >> groupCount))
        return false;
    for (int g = 0; g < groupCount; ++g) {
        groups.push_back(std::make_unique<csgFaceGroup>());
        if (!readGroup(in, groups.back().get()))
            return false;
    }
    return true;
}

bool csgObject::readGroup(std::istream& in, csgFaceGroup* group) {
    struct Record {
        Vector3d position;
        Vector2d uv;
    };
    int vertexCount = 0;
    if (!(in >> vertexCount))
        return false;
    std::vector<Record> records;
    for (int i = 0; i < vertexCount; ++i) {
        Record r;
        if (!(in >> r.position.x >> r.position.y >> r.position.z >> r.uv.x >> r.uv.y))
            return false;
        records.push_back(r);
    }
    int faceCount = 0;
    if (!(in >> faceCount))
        return false;
    const int recordCount = static_cast<int>(records.size());
    for (int f = 0; f < faceCount; ++f) {
        int index[3];
        if (!(in >> index[0] >> index[1] >> index[2]))
            return false;
        for (int k : index)
            if (k < 0 || k >= recordCount)
                return false;
        csgVertex* corner[3];
        // Looked up last corner first, so new vertices join the list in the
        // order the game has always produced.
        for (int k = 2; k >= 0; --k) {
            csgVertex temporary(records[index[k]].position);
            corner[k] = getOrAddVertex(&temporary, true);
        }
        csgPolygon* face = addFace(group, corner[0], corner[1], corner[2]);
        if (face) {
            face->setUvA(records[index[0]].uv);
            face->setUvB(records[index[1]].uv);
            face->setUvC(records[index[2]].uv);
        }
    }
    std::string textureName;
    if (!(in >> textureName))
        return false;
    addTexture(textureName);
    leaveRoomToGrow(group);
    return true;
}

// ---------------------------------------------------------------------------
// Placing

void csgObject::translate(double x, double y, double z) {
    if (!bound)
        return;
    for (csgVertex* v : vertices)
        v->position += Vector3d(x, y, z);
    vertexGrid.clear();
    refreshFaces();
    bound->translate(x, y, z);
    localBox->set(bound->getMin(), bound->getMax());
}

void csgObject::rotateX(double angle) {
    Matrix m;
    m.setRotationX(static_cast<float>(angle));
    applyMatrix(m);
}

void csgObject::rotateY(double angle) {
    Matrix m;
    m.setRotationY(static_cast<float>(angle));
    applyMatrix(m);
}

void csgObject::rotateZ(double angle) {
    Matrix m;
    m.setRotationZ(static_cast<float>(angle));
    applyMatrix(m);
}

void csgObject::scale(double x, double y, double z) {
    Matrix m;
    m.setScale(x, y, z);
    applyMatrix(m);
}

void csgObject::applyMatrix(const Matrix& matrix) {
    if (!bound)
        return;
    for (csgVertex* v : vertices)
        v->position = matrix * v->position;
    vertexGrid.clear();
    refreshFaces();
    rebuildBound();
    computeVertexNormals();
}

// Moved faces need every record written again: the next arrays are laid out
// whole.
void csgObject::refreshFaces() {
    faceGrid.clear();
    arraysLaidOut = false;
    for (const auto& group : groups)
        for (csgPolygon* face : *group) {
            face->updateBound();
            face->computeNormal();
            face->updatePlane();
        }
}

void csgObject::rebuildBound() {
    if (vertices.empty())
        return;
    bound = std::make_unique<csgBound>(vertices);
    localBox->set(bound->getMin(), bound->getMax());
}

void csgObject::computeVertexNormals() {
    for (csgVertex* v : vertices)
        v->computeNormal();
}

// ---------------------------------------------------------------------------
// Collision

namespace {
// The faces are handed over in the solid's order, which settles ties, but
// most of them need not be: of several, the face nearest the start is tried
// first on a copy of the packet, and a face that cannot come as near as its contact (or
// one recorded already) is passed over, as it could neither replace nor tie
// with it. Nothing comes nearer than a contact recorded at 0.
template <typename Check>
void checkNearestFirst(CollisionPacket* packet, const csgSweepPath& path,
                       const std::vector<csgPolygon*>& faces, Check checkFace) {
    const csgPolygon* likeliest = nullptr;
    double nearest = std::numeric_limits<double>::infinity();
    for (const csgPolygon* face : faces) {
        const double possible = path.nearestPossible(*face);
        if (!likeliest || possible < nearest) {
            likeliest = face;
            nearest = possible;
        }
    }
    double bound = std::numeric_limits<double>::infinity();
    if (faces.size() > 1) {
        CollisionPacket trial = *packet;
        trial.foundCollision = false;
        checkFace(&trial, likeliest);
        if (trial.foundCollision)
            bound = trial.nearestDistance;
    }
    for (const csgPolygon* face : faces) {
        if (packet->foundCollision && packet->nearestDistance == 0.0)
            return;
        const double within = packet->foundCollision ? std::min(bound, packet->nearestDistance) : bound;
        if (within < std::numeric_limits<double>::infinity() && !path.mayComeAsNear(*face, within))
            continue;
        checkFace(packet, face);
    }
}
} // namespace

void csgObject::checkFace(CollisionPacket* packet, const csgPolygon* face) const {
    const Vector3& r = packet->ellipsoidRadius;
    const Vector3 a = face->getFloatCorner(0) / r;
    const Vector3 b = face->getFloatCorner(1) / r;
    const Vector3 c = face->getFloatCorner(2) / r;
    collisionDetection->checkTriangle(packet, &a, &b, &c);
}

void csgObject::checkEveryFace(CollisionPacket* packet) {
    for (const auto& group : groups)
        for (const csgPolygon* face : *group)
            checkFace(packet, face);
    sweepCounts.nearby += getNumFaces();
    sweepCounts.tested += getNumFaces();
}

void csgObject::collide(CollisionPacket* packet) {
    if (!collisionDetection)
        return;
    const csgSweepPath path(*packet);
    if (sweepFaces == SweepFaces::EVERY_FACE || !path.isUsable()) {
        checkEveryFace(packet);
        return;
    }
    if (sweepFaces == SweepFaces::NEAR_BOX) {
        grid().query(path.boxMin(), path.boxMax(), &nearSweep);
        sweepCounts.nearby += nearSweep.size();
    } else {
        // Most faces of the box cannot be touched, and are dropped from the
        // grid's own records: only the few kept are put in the solid's order,
        // which decides ties, and looked at.
        sweepCounts.nearby += grid().nearPath(path, &nearSweep);
    }
    sweepCounts.tested += nearSweep.size();
    if (sweepFaces == SweepFaces::NEAR_PATH) {
        checkNearestFirst(packet, path, nearSweep,
                          [this](CollisionPacket* p, const csgPolygon* face) { checkFace(p, face); });
        return;
    }
    for (const csgPolygon* face : nearSweep)
        checkFace(packet, face);
}

// ---------------------------------------------------------------------------
// Vertices and faces

csgVertex* csgObject::findVertex(const csgVertex* v) const {
    return vertexGrid.find(vertices, v->position);
}

csgVertex* csgObject::getOrAddVertex(csgVertex* v, bool copy) {
    if (csgVertex* found = findVertex(v))
        return found;
    csgVertex* stored = v;
    if (copy)
        stored = vertexPool.make(v->position);
    else
        adopted.insert(v);
    addVertex(stored);
    return stored;
}

void csgObject::addVertex(csgVertex* v) {
    vertices.push_back(v);
    if (recordingCut)
        newVertices.push_back(v);
}

csgPolygon* csgObject::addFace(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c) {
    if (a->position.equals(b->position) || a->position.equals(c->position) || b->position.equals(c->position))
        return nullptr;
    csgPolygon* face = facePool.make(a, b, c);
    if (face->getArea() <= CSG_TOLERANCE) {
        facePool.destroy(face);
        debugLog("small polygon .................................................\n");
        return nullptr;
    }
    appendFace(group, face);
    return face;
}

csgPolygon* csgObject::addFaceUV(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c, Vector2d uvA,
                                 Vector2d uvB, Vector2d uvC) {
    csgPolygon* face = addFace(group, a, b, c);
    if (face) {
        face->setUvA(uvA);
        face->setUvB(uvB);
        face->setUvC(uvC);
    }
    return face;
}

void csgObject::clearVertices() {
    for (csgVertex* v : vertices)
        destroyVertex(v);
    vertices.clear();
    vertexGrid.clear();
}

const csgFaceGrid& csgObject::grid() {
    if (!faceGrid.isBuilt()) {
        std::vector<csgPolygon*> all;
        all.reserve(getNumFaces());
        for (const auto& group : groups)
            all.insert(all.end(), group->begin(), group->end());
        faceGrid.build(all);
    }
    return faceGrid;
}

// Without a grid, a solid of a few thousand faces (a crater) is walked: a
// cut asks it two questions, fewer than would pay for laying a grid out.
void csgObject::facesMeeting(const csgBound& box, double margin, std::vector<csgPolygon*>* out) {
    if (faceGrid.isBuilt() || getNumFaces() >= WALKED_WITHOUT_GRID) {
        grid().query(box, margin, out);
        return;
    }
    out->clear();
    const double min[3] = {box.xMin - margin, box.yMin - margin, box.zMin - margin};
    const double max[3] = {box.xMax + margin, box.yMax + margin, box.zMax + margin};
    if (!(min[0] <= max[0]) || !(min[2] <= max[2]))
        return;
    for (const auto& group : groups)
        for (csgPolygon* f : *group) {
            const csgBound& b = *f->getBound();
            if (b.xMin <= max[0] && b.xMax >= min[0] && b.yMin <= max[1] && b.yMax >= min[1] &&
                b.zMin <= max[2] && b.zMax >= min[2])
                out->push_back(f);
        }
}

void csgObject::clearPolygons() {
    faceGrid.clear();
    arraysLaidOut = false;
    removedSinceLayout.clear();
    for (const auto& group : groups)
        for (csgPolygon* face : *group)
            facePool.destroy(face);
    groups.clear();
}

void csgObject::appendFace(csgFaceGroup* group, csgPolygon* face) {
    group->push_back(face);
    const auto own =
        std::find_if(groups.begin(), groups.end(),
                     [group](const std::unique_ptr<csgFaceGroup>& g) { return g.get() == group; });
    const std::uint64_t number = static_cast<std::uint64_t>(own - groups.begin());
    face->setOrderKey(number << csgPolygon::GROUP_SHIFT | nextFaceNumber++);
    // A face of a group this solid does not hold is no face of the solid.
    if (own != groups.end())
        faceGrid.add(face);
    if (recordingCut)
        recordCutCorners(face);
}

void csgObject::recordCutCorner(csgVertex* v) {
    if (v->cutCorner)
        return;
    v->cutCorner = true;
    cutCorners.push_back(v);
}

void csgObject::recordCutCorners(const csgPolygon* face) {
    recordCutCorner(face->getA());
    recordCutCorner(face->getB());
    recordCutCorner(face->getC());
}

void csgObject::releaseCutCorners() {
    for (csgVertex* v : cutCorners)
        v->cutCorner = false;
    std::vector<csgVertex*>().swap(cutCorners);
}

void csgObject::destroyFace(csgPolygon* face) {
    faceGrid.remove(face);
    if (arraysLaidOut)
        removedSinceLayout.push_back(face->getOrderKey());
    if (recordingCut)
        recordCutCorners(face);
    facePool.destroy(face);
}

void csgObject::destroyVertex(csgVertex* v) {
    if (!adopted.empty() && adopted.erase(v) != 0)
        delete v;
    else
        vertexPool.destroy(v);
}

void csgObject::removeFace(csgPolygon*& slot) {
    destroyFace(slot);
    slot = nullptr;
}

// Only a vertex whose faces the difference changed has a new normal; one that
// lost all its faces is about to go.
std::vector<csgVertex*> csgObject::verticesToReshade() const {
    std::vector<csgVertex*> reshade;
    reshade.reserve(cutCorners.size());
    for (csgVertex* v : cutCorners)
        if (!v->faces.empty())
            reshade.push_back(v);
    return reshade;
}

// The mends see the solid's faces, vertices and record of the cut; the faces
// they make and destroy go through the solid, so its face index and record
// stay true.
class csgObject::MendSurface final : public csgSurfaceMend::Surface {
public:
    explicit MendSurface(csgObject& solid) : solid(solid) {}
    const std::vector<std::unique_ptr<csgFaceGroup>>& faceGroups() const override { return solid.groups; }
    const std::vector<csgVertex*>& vertexList() const override { return solid.vertices; }
    const std::vector<csgVertex*>& cutCorners() const override { return solid.cutCorners; }
    void markCut(csgVertex* v) override { solid.recordCutCorner(v); }
    bool wholeSolid() const override { return solid.stitchReach == StitchReach::WHOLE_SOLID; }
    void addPiece(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c, const Vector2d& uvA,
                  const Vector2d& uvB, const Vector2d& uvC) override {
        solid.addPieceUV(group, a, b, c, uvA, uvB, uvC);
    }
    void removeFace(csgPolygon*& slot) override { solid.removeFace(slot); }

private:
    csgObject& solid;
};

void csgObject::mendSurface() {
    MendSurface surface(*this);
    csgSurfaceMend(surface).stitchCracks();
}
