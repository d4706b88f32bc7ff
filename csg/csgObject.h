// The terrain node: one solid of double-precision vertices and triangle faces,
// loaded from a .csg file, placed in world coordinates, drawn in three modes,
// swept against as triangles, and cut by the difference with a crater solid.
// The node owns its vertices, its face groups with their faces and its bound;
// the textures (one per group) and the collision module are borrowed.
// Construction needs no GL context; drawing needs the renderer's.
// csg/README.md says how a crater flows through the files of the difference.
#pragma once

#include "core/Matrix.h"
#include "core/SceneNode.h"
#include "core/Vector2d.h"
#include "core/Vector3d.h"
#include "csg/csgDrawArrays.h"
#include "csg/csgFaceGrid.h"
#include "csg/csgFaceGroup.h"
#include "csg/csgPool.h"
#include "csg/csgVertexGrid.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CollisionDetection;
class Texture;
class csgBound;
class csgPolygon;
class csgRayTarget;
class csgSegment;
class csgVertex;
struct CollisionPacket;

class csgObject : public SceneNode {
public:
    csgObject();
    ~csgObject() override;

    // Reads path + ".csg". A file that cannot be opened, or that is malformed
    // (a count, number, index or word missing, an index outside its group),
    // fails the load and leaves the solid empty.
    bool load(std::string path);
    // Makes this solid a copy of source as loading (and any placing since)
    // left it: the same vertices in the same order, each group's faces in
    // the same order with the same texture coordinates and normals, the
    // textures asked of the texture manager by the same names, the bound
    // worked out anew. Every order the difference reads is the load's, so
    // the copy cuts as a fresh load would, for less than reading the file.
    // source is never a solid a difference has cut.
    void copyLoaded(const csgObject& source);
    void translate(double x, double y, double z);
    void rotateX(double angle);
    void rotateY(double angle);
    void rotateZ(double angle);
    void scale(double x, double y, double z);

    int getCollisionType() override;
    // Hands the sweep the faces near it, found through an index of the faces,
    // in face order: the same contact as handing it every face. By default
    // the faces whose bound meets the sweep's box are handed on only when the
    // swept ellipsoid can come near them (csgSweepPath); asked to, it hands
    // every face of the box, or every face, so the three can be compared.
    void collide(CollisionPacket* packet) override;
    enum class SweepFaces { NEAR_PATH, NEAR_BOX, EVERY_FACE };
    void setSweepFaces(SweepFaces faces) { sweepFaces = faces; }
    // What the sweeps have cost since the solid was made: the faces the index
    // found near them, and those handed on to the collision module.
    struct SweepCounts {
        size_t nearby = 0, tested = 0;
    };
    const SweepCounts& getSweepCounts() const { return sweepCounts; }
    csgObject* asCsgObject() override;
    void render() override;

    // Drawing: fills the arrays (and buffers, where the renderer has them)
    // from the faces; every difference ends with it.
    void buildArrays();
    // How a cut fills the buffers: by default only from the first record it
    // changed on, into buffers made with room to grow; asked to, whole, as
    // buildArrays does, so that the two can be compared.
    enum class BufferFill { CHANGED_RECORDS, WHOLE };
    void setBufferFill(BufferFill fill) { bufferFill = fill; }
    bool isExtensionSupported(const char* name) const;

    // The difference this minus other, the crater: this solid loses what lies
    // inside other and takes other's inside faces, turned over, as the walls
    // of the hole. other is left split and classified, its inside faces
    // turned over. The mends after the cut look at the faces round it, and
    // only the vertices whose faces changed get a new normal, and rays pass
    // over the faces they cannot meet early; on a solid that was closed
    // before, mending and shading the whole solid, and walking every face for
    // every ray, gives the same faces and normals: that reach is kept so the
    // two can be compared.
    enum class StitchReach { NEAR_CUT, WHOLE_SOLID };
    void subtract(csgObject* other, StitchReach reach = StitchReach::NEAR_CUT);

    // Read access for the level, tests and tools; faces are made and removed
    // only by loading and the difference.
    unsigned getNumGroups() const { return static_cast<unsigned>(groups.size()); }
    const csgFaceGroup* getGroup(int index) const { return groups[index].get(); }
    const std::vector<csgVertex*>& getVertices() const { return vertices; }
    const std::vector<Texture*>& getTextures() const { return textures; }
    const csgBound* getBound() const { return bound.get(); }
    size_t getNumFaces() const;
    size_t getArrayCorners() const { return arrayCorners; }
    const double* getPositionArray() const { return arrays.positions(); }
    const double* getTexCoordArray() const { return arrays.texCoords(); }
    const double* getNormalArray() const { return arrays.normals(); }
    bool hasBufferSupport() const { return bufferSupport; }

private:
    typedef void (*GenBuffersProc)(int, unsigned int*);
    typedef void (*BindBufferProc)(unsigned int, unsigned int);
    typedef void (*BufferDataProc)(unsigned int, std::ptrdiff_t, const void*, unsigned int);
    typedef void (*BufferSubDataProc)(unsigned int, std::ptrdiff_t, std::ptrdiff_t, const void*);
    typedef void (*DeleteBuffersProc)(int, const unsigned int*);

    // Loading and placing.
    bool readFile(std::istream& in);
    bool readGroup(std::istream& in, csgFaceGroup* group);
    void clearSolid();
    void addTexture(const std::string& name);
    void applyMatrix(const Matrix& matrix);
    void refreshFaces();
    void rebuildBound();
    void computeVertexNormals();
    void checkFace(CollisionPacket* packet, const csgPolygon* face) const;
    void checkEveryFace(CollisionPacket* packet);

    // Vertices and faces. A face made or destroyed one at a time goes through
    // appendFace or destroyFace, which keep the face grid, the arrays' record
    // and the record of the cut.
    csgVertex* findVertex(const csgVertex* v) const;
    csgVertex* getOrAddVertex(csgVertex* v, bool copy);
    void addVertex(csgVertex* v);
    csgPolygon* addFace(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c);
    csgPolygon* addFaceUV(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c, Vector2d uvA,
                          Vector2d uvB, Vector2d uvC);
    csgPolygon* addPieceUV(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c, const Vector2d& uvA,
                           const Vector2d& uvB, const Vector2d& uvC);
    void appendFace(csgFaceGroup* group, csgPolygon* face);
    void destroyFace(csgPolygon* face);
    // Destroys the face in slot and empties the slot, for dropEmptySlots.
    void removeFace(csgPolygon*& slot);
    const csgFaceGrid& grid();
    // The faces whose bound meets box grown by margin, in the solid's order,
    // through the grid or, on a small solid without one, by walking them.
    void facesMeeting(const csgBound& box, double margin, std::vector<csgPolygon*>* out);
    std::vector<csgPolygon*> allFaces() const;
    void clearVertices();
    void destroyVertex(csgVertex* v);
    void recordCutCorner(csgVertex* v);
    void recordCutCorners(const csgPolygon* face);
    void releaseCutCorners();
    void clearPolygons();

    // The difference: splitting faces.
    struct CutEnd {
        Vector3d position;
        double distance;
        int type;          // VERTEX, EDGE or FACE
        csgVertex* vertex; // the corner, or the first corner of the crossed edge
    };
    // Stops, leaving the faces broken so far, when two faces of this solid
    // turn out to pass through each other where they cut a face of other.
    void splitFaces(csgObject* other);
    void splitFace(csgFaceGroup* group, int index, const csgSegment* own, const csgSegment* other);
    void breakAlongEdge(csgFaceGroup* group, int index, const CutEnd& start, const CutEnd& end);
    void breakAcross(csgFaceGroup* group, int index, const CutEnd& first, const CutEnd& second);
    void breakInside(csgFaceGroup* group, int index, const Vector3d& startPos, const Vector3d& endPos);
    void breakFaceInTwoAtEdge(csgFaceGroup* group, int index, Vector3d point, int edge);
    void breakFaceInTwoAtVertex(csgFaceGroup* group, int index, Vector3d point, const csgVertex* vertex);
    void breakFaceInThreeAtEdge(csgFaceGroup* group, int index, Vector3d point1, Vector3d point2, int edge);
    void breakFaceInThreeAtVertex(csgFaceGroup* group, int index, Vector3d point, const csgVertex* vertex);
    void breakFaceInThreeEdges(csgFaceGroup* group, int index, Vector3d point1, Vector3d point2,
                               const csgVertex* startCorner, const csgVertex* endCorner);
    void breakFaceInThreeAtPoint(csgFaceGroup* group, int index, Vector3d point);
    void breakFaceInFour(csgFaceGroup* group, int index, Vector3d edgePoint, Vector3d innerPoint,
                         const csgVertex* vertex);
    void breakFaceInFive(csgFaceGroup* group, int index, Vector3d point1, Vector3d point2, int linedCorner);
    // A face that breaks leaves its slot empty, its pieces at the end of its
    // group, and the face to its caller to destroy.
    void breakFace(csgFaceGroup* group, int index, const std::vector<Vector3d>& points, const int (*rows)[3],
                   int numFaces, int caseNumber);
    csgVertex* addCutVertex(const Vector3d& point);

    // The difference: classification, removal and copying.
    void classifyFaces(const csgObject* other);
    std::unique_ptr<csgRayTarget> layOutForRays(const csgObject* other) const;
    std::vector<csgPolygon*> facesRoundCrater(const csgObject* other);
    void seedFromFarFaces(const std::vector<csgPolygon*>& faces);
    // answers, when given, gets for each face the answer of its ray where
    // it asked one that needed no nudge, NO_CLEAN_RAY elsewhere: the
    // recheck of the faces near the crater asks no ray twice.
    static constexpr int NO_CLEAN_RAY = -1;
    void classifyFaceList(const csgObject* other, const std::vector<csgPolygon*>& faces, bool seedFromFar,
                          const csgRayTarget* rays, std::vector<int>* answers = nullptr);
    void recheckNearFaces(const csgObject* other, const std::vector<csgPolygon*>& faces,
                          const csgRayTarget* rays, const std::vector<int>& answers);
    // Each face of the list that reaches into reach (every one where reach is
    // null), slivers aside, takes its own ray's answer where it can tell.
    void recheckFaces(const csgObject* other, const std::vector<csgPolygon*>& faces, const csgRayTarget* rays,
                      const std::vector<int>& answers, const csgBound* reach);
    bool spreadLeaked(const csgObject* other, const std::vector<csgPolygon*>& faces, const csgRayTarget* rays,
                      const std::vector<int>& answers) const;
    void removeClassifiedFaces(const std::vector<csgPolygon*>& faces);
    csgPolygon* copyFace(const csgPolygon* src);
    void copyInsideFaces(csgObject* other);

    // The difference: the mends (csgSurfaceMend, through MendSurface), then
    // the reset and the new normals.
    class MendSurface;
    void mendSurface();
    void resetAfterDifference();
    void resetRoundCrater(const csgObject* other);
    void dropVertices(const std::unordered_set<csgVertex*>& doomed);
    std::vector<csgVertex*> verticesToReshade() const;

    // Drawing.
    void releaseBuffers();
    void initDrawing();
    void fillArrays();
    void updateArrays(const std::vector<csgVertex*>& reshaded);
    bool keptRuns(size_t group, const std::vector<std::uint64_t>& removed, size_t* to,
                  std::vector<csgDrawArrays::Run>* runs) const;
    static size_t unchangedFront(const std::vector<csgDrawArrays::Run>& runs);
    void writeRecord(size_t slot, const csgPolygon* face);
    void rewriteFacesRound(const std::vector<csgVertex*>& reshaded);
    // Fills the buffers from the arrays' corner firstChanged on; the corners
    // before it must hold what the buffers hold.
    void uploadBuffers(size_t firstChanged = 0);
    void drawImmediate();
    void drawArrays(bool fromBuffers);

    CollisionDetection* collisionDetection;
    // The room of the solid's vertices and faces. Declared before what
    // holds them, so that it goes last.
    csgPool<csgVertex> vertexPool;
    csgPool<csgPolygon> facePool;
    // Vertices handed in to be kept as they are (getOrAddVertex without a
    // copy) are deleted as they came, not given back to the pool.
    std::unordered_set<csgVertex*> adopted;
    std::vector<csgVertex*> vertices;
    // Lookup index over vertices; cleared wherever they move or are removed.
    mutable csgVertexGrid vertexGrid;
    std::vector<std::unique_ptr<csgFaceGroup>> groups;
    std::vector<Texture*> textures;
    // The name each group's texture was asked by, for copyLoaded.
    std::vector<std::string> textureNames;
    std::unique_ptr<csgBound> bound;
    // Set by the last splitFaces when this solid's surface passes through
    // itself where it meets the other solid: the difference then cuts nothing.
    bool crossesItself = false;
    // While a difference runs: the corners of every face it made or destroyed
    // in this solid. The faces round them are all the mends need to look at,
    // and they are the only vertices whose normals change. Each is listed
    // once, marked while listed (csgVertex::cutCorner).
    bool recordingCut = false;
    StitchReach stitchReach = StitchReach::NEAR_CUT;
    std::vector<csgVertex*> cutCorners;
    // While a difference runs: the vertices whose status or neighbours it
    // set, and those it made; the only ones it must reset or may drop.
    std::vector<csgVertex*> classifiedVertices;
    std::vector<csgVertex*> newVertices;
    // The faces' ground columns, for the sweep and the difference: made on
    // the first question after loading or moving, then kept up to date face
    // by face. Each face taken in gets the next number of its order key.
    csgFaceGrid faceGrid;
    std::uint64_t nextFaceNumber = 0;
    // The last mark given to a list of faces (csgPolygon::setListMark).
    std::uint32_t lastListMark = 0;
    SweepFaces sweepFaces = SweepFaces::NEAR_PATH;
    std::vector<csgPolygon*> nearSweep;
    SweepCounts sweepCounts;

    Matrix drawMatrix;
    GenBuffersProc glGenBuffersARB = nullptr;
    BindBufferProc glBindBufferARB = nullptr;
    BufferDataProc glBufferDataARB = nullptr;
    DeleteBuffersProc glDeleteBuffersARB = nullptr;
    BufferSubDataProc glBufferSubDataARB = nullptr;
    unsigned int positionBuffer = 0;
    unsigned int texCoordBuffer = 0;
    unsigned int normalBuffer = 0;
    bool bufferSupport = false;
    BufferFill bufferFill = BufferFill::CHANGED_RECORDS;
    // The corners the buffers have room for, and whether they hold the
    // arrays as the last upload left them (a cut without a context leaves
    // them behind).
    size_t bufferRoom = 0;
    bool buffersCurrent = false;
    // The draw arrays, and where each group's slots end in them. After a cut
    // only the faces it removed, added or shaded anew are written; the rest
    // are moved in runs, in place.
    csgDrawArrays arrays;
    std::vector<size_t> arrayGroupEnds;
    bool arraysLaidOut = false;
    // Faces given numbers from this one on came after the last layout.
    std::uint64_t laidOutBefore = 0;
    std::vector<std::uint64_t> removedSinceLayout;
    size_t arrayCorners = 0;
    // The lowest slot the arrays' update under way has written.
    size_t lowestWritten = 0;
};
