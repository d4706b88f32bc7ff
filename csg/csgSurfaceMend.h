// The passes that keep the terrain's surface closed after a crater is cut.
// Each face of a solid judges "on the plane" by its own distances, so where
// the two solids' cuts disagree by rounding the surface comes out with a
// hairline crack or a fold. stitchCracks runs the passes below, in this order,
// at the end of every difference, before the vertices are reset and shaded:
//   1. dropDoubledFaces: a face and its turned-over twin (a fin of no volume:
//      a face of one solid and the copy of the other's lying on it) both go;
//      a face a chain of breaks made twice is kept once.
//   2. stitchRounds: a T-junction, a vertex of one side lying on an open edge
//      of the other, is closed by breaking that face at the vertices on the
//      edge, in rounds until none is left.
// Only where a crack is still left (an edge used twice, or without its
// reverse) do the coarser mends run; a closed solid is never touched by them.
// First pass 1 runs again, for a piece the stitch laid on a face turned over:
//   3. weldCrackCorners: the corners of unmatched edges a few tolerances apart,
//      a cluster of cut points of one crossing, become one vertex; the faces
//      it flattens go; then passes 1 and 2 again.
//   4. dropFlaps: a sliver kept by both sides of a near-miss lies over the
//      surface, each of its edges overused; it goes, then pass 1 again.
//   5. fillSlits: a thin strip neither side covered, a short loop of unmatched
//      edges, is closed with a fan, from the first corner whose fan closes
//      it; a piece that would lie on a sliver turned over takes it away. A
//      wider loop is closed only by a fan that closes it and lays little: a
//      long strip no wider than a sliver, or a slit once a face hanging over
//      it is taken away; three open edges round a hole are a lost face,
//      whatever its size, and so are three with a cluster of cut points at a
//      corner: they are closed with it.
//   6. dropStrayPatches: a small patch left over the surface, its outer edges
//      doubling the surface's or leading nowhere and none of its faces a flap
//      alone, goes where the surface is closed once it has gone.
//   7. refillCrack: of the thinnest slivers along a crack still left, the
//      fewest whose going, and fans over the loops of open edges it leaves,
//      close the surface there are taken out, and the fans laid.
//   8. dropStrayPatches again, where a crack is still left: a patch that
//      leaves open an edge a corner of the crack lies on goes, pass 2 breaks
//      the face beyond at that corner and pass 1 drops the twins the break
//      made.
//   9. dropFlatSlivers, where a crack is still left: slivers with no width
//      whose corners all lie on the crack, piled along a line where many
//      crossings meet, go; then passes 2 and 1 again. The stitch can pile up
//      new ones there, so this runs a few rounds while a crack is left.
//  10. fillSlits again, where a crack is still left: the stitch after the
//      flat slivers can leave a slit between slivers along their line, and
//      a chain of cut points a little over the tolerance off a face's edge
//      leaves a slit with a corner for each; so this one takes loops of up
//      to MAX_CHAIN_SLIT_CORNERS corners.
//  11. dropStrayPatches, where a crack is still left: faces lying over the
//      same ground both ways round, flat and of any size, whose going closes
//      the surface there, go; then passes 2 and 1 again.
//  12. dropFlatSlivers again, where a crack is still left, taking slivers with
//      no width that have two corners on the crack: along a line a fan of
//      them can run from a corner on the line beyond the crack, whose edges
//      are matched; then passes 2 and 1 again, a few rounds, and pass 10.
//  13. stitchCrackCorners, where a crack is still left: the open edges
//      are broken at the crack's corners lying within the weld distance of
//      them. A chain of cut points a little over the tolerance off a face's
//      edge is not on it for pass 2, and where faces turned against that
//      face cover part of the edge, the loop forks and no slit fill takes
//      it; broken there, the face lays their twins. Then passes 1 and 2.
//  14. dropStrayPatches last, where a crack is still left: flat covers
//      closed in themselves, faces lying over the same ground both ways
//      round whose every edge is matched, joined to the surface by an edge
//      they leave used twice each way, go.
//  15. dropStrayPatches after all, where a crack is still left: a sheet of
//      any size lying in one plane, hanging off the surface by an edge of
//      the surface it doubles, whose other edges lead nowhere, goes. Where
//      a crater face lies nearly in the plane of an earlier crater's wall, a
//      piece of that plane can come out past the edge where the surface
//      turns.
//  16. dropFacesOverChains, where a crack is still left: a face of which
//      every edge either leads nowhere or has a chain of open edges running
//      along it the same way, through cut points on it, goes; then passes 2
//      and 1 again, which break the faces beyond its edges at the chain's
//      points. Where a crater reaches through the bottom of a piece along
//      the rim an earlier crater left there, the new wall's rim can run
//      along the edges of a face of the bottom that lies in the hole, which
//      is then left standing, bounded by nothing.
//  17. fillLostFaces, the very last, where a crack is still left: a loop of
//      open edges that turns at three of its corners, the others lying on
//      its sides, is a face lost with cut points on its edges, whatever its
//      size; it is closed with the first fan that closes it and lays no
//      piece too flat to have a normal.
// Every pass looks only at the faces round the cut: those with a corner that a
// face made or destroyed by this difference had. Edges with such a corner are
// counted exactly (all their faces are among those looked at); any other edge
// lay in the surface as it was before and is taken as matched, so faces the
// crater never reached stay exactly as they were, closed or not. On the
// whole-solid reach every face is looked at. The passes work on the solid
// through Surface; faces are made and destroyed by the solid, which keeps its
// face index and its record of the cut.
#pragma once

#include "core/Vector2d.h"
#include "csg/csgFaceGroup.h"
#include "csg/csgSlitFan.h"
#include "csg/csgStrayPatches.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class csgEdgeCounts;
class csgPolygon;
class csgVertex;

class csgSurfaceMend {
public:
    // What the passes see of the solid they mend, and the changes they ask of it.
    class Surface {
    public:
        virtual const std::vector<std::unique_ptr<csgFaceGroup>>& faceGroups() const = 0;
        virtual const std::vector<csgVertex*>& vertexList() const = 0;
        // The corners of every face this difference made or destroyed, each
        // once; while listed, each is marked (csgVertex::cutCorner).
        virtual const std::vector<csgVertex*>& cutCorners() const = 0;
        // A vertex a weld moves, whose faces are looked at from then on.
        virtual void markCut(csgVertex* v) = 0;
        virtual bool wholeSolid() const = 0;
        // Appends a piece however small; the passes ask pieceKind first.
        virtual void addPiece(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c,
                              const Vector2d& uvA, const Vector2d& uvB, const Vector2d& uvC) = 0;
        // Destroys the face in slot and empties the slot, for dropEmptySlots.
        virtual void removeFace(csgPolygon*& slot) = 0;

    protected:
        ~Surface() = default;
    };

    explicit csgSurfaceMend(Surface& surface) : surface(surface) {}
    void stitchCracks();

private:
    // Where a face sits: its group and its index there.
    struct FacePlace {
        csgFaceGroup* group;
        size_t index;
        csgPolygon*& face() const { return (*group)[index]; }
    };
    bool isNearCut(const csgVertex* v) const;
    size_t numFaces() const;
    // The faces round the cut, worked out again only after a change.
    std::vector<FacePlace> facesNearCut() const;
    std::vector<FacePlace> placesNearCut() const;
    static std::vector<const csgPolygon*> facesAt(const std::vector<FacePlace>& places);
    // How often each edge of the places is used, counted where it has a corner round the cut.
    csgEdgeCounts edgesRoundCut(const std::vector<FacePlace>& places) const;
    void dropEmptySlotsOf(const std::vector<FacePlace>& places);
    // Removes the faces of places that doomed picks; true when it took any.
    bool dropFacesWhere(const std::vector<FacePlace>& places,
                        const std::function<bool(const csgPolygon*)>& doomed);
    // The surface's changes, through which the passes' answers so far about
    // the faces round the cut go stale.
    void removeFace(csgPolygon*& slot);
    void removeFaceAt(const std::vector<FacePlace>& places, size_t i, std::vector<const csgPolygon*>* faces);
    // A piece of a fan over a slit, in the first group, without texture.
    void addSlitPiece(csgVertex* a, csgVertex* b, csgVertex* c);
    void addPiece(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c, const Vector2d& uvA,
                  const Vector2d& uvB, const Vector2d& uvC);
    void markCut(csgVertex* v);
    void dropDoubledFaces();
    bool stitchRound();
    bool stitchCrackCorners();
    bool breakOpenEdges(const std::vector<FacePlace>& places, const csgEdgeCounts& edges,
                        const std::vector<csgVertex*>& points, double reach);
    void stitchRounds();
    // Passes 2 and 1 again, after a mend that took faces out: the stitch, and
    // the twins its breaks can lay on faces turned over.
    void stitchAgain();
    bool hasLooseEdges() const;
    bool weldCrackCorners();
    bool dropFlaps();
    // A fan to lay over a loop of open edges: whole, or taking away the
    // faces it would lie on turned over.
    struct LoopFan {
        csgSlitFan fan;
        bool whole;
    };
    using EdgeCount = std::function<int(const csgDirectedEdge&)>;
    using FanChoice = std::function<std::optional<LoopFan>(const std::vector<csgVertex*>& loop,
                                                           const std::vector<const csgPolygon*>& faces,
                                                           const EdgeCount& count)>;
    // Lays over each loop of open edges round the cut, of up to maxCorners
    // corners, the fan choose picks for it, if any.
    void fanLoops(size_t maxCorners, const FanChoice& choose);
    void fillSlits(size_t maxCorners = MAX_SLIT_CORNERS);
    bool dropStrayPatches(csgStrayPatches::Kind kind);
    bool refillCrack();
    bool dropFlatSlivers(int cornersOnCrack);
    bool dropFacesOverChains();
    void fillLostFaces();
    void flatSliverRounds(int cornersOnCrack);

    Surface& surface;
    // Bumped by every change of the surface.
    unsigned changes = 0;
    mutable std::vector<FacePlace> nearCut;
    mutable unsigned nearCutAt = ~0u;
    // A stitch round that found no open edge counted every edge round the
    // cut; whether one was used twice stands until the next change.
    unsigned settledAt = ~0u;
    bool overusedWhenSettled = false;
};
