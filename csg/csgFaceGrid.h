// A grid of ground columns (x and z) over a solid's faces, kept up to date as
// faces come and go: which faces can meet a box, and which a ray can meet,
// answered in the solid's order (by each face's order key), so that a search
// over them sees ties exactly as a walk over every face would. The solid that
// owns the faces owns the grid; the grid only borrows the faces, and a face
// must leave it before it is destroyed or moved. The classification's rays
// take the faces of the cells they cross directly and settle ties themselves.
#pragma once

#include "core/Vector3.h"
#include "core/Vector3d.h"
#include "csg/csgColumns.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgBound;
class csgPolygon;
class csgRayPass;
class csgSweepPath;

class csgFaceGrid {
public:
    // Lays the columns out over the faces for about their number, and files
    // them; a grid far outgrown by its faces lays itself out again.
    void build(const std::vector<csgPolygon*>& faces);
    void clear();
    bool isBuilt() const { return built; }
    void add(csgPolygon* face);
    void remove(const csgPolygon* face);
    // Every face whose bound meets the box [min, max], in the solid's order.
    void query(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const;
    void query(const csgBound& box, double margin, std::vector<csgPolygon*>* out) const;
    // The same faces, each once, in no order.
    void gather(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const;
    // The faces a collision sweep can touch, in the solid's order: of those
    // whose corners (as the collision module takes them) reach into the
    // path's box, those the path may reach (csgSweepPath). Read from the
    // grid's own records, without a look at the faces themselves, which lie
    // all over the heap. Gives back how many the box held.
    size_t nearPath(const csgSweepPath& path, std::vector<csgPolygon*>* out) const;
    // Hands the pass the faces of the cells the ray from start along
    // direction crosses between the lowest and highest face filed, nearest
    // cells first: every face the ray can meet is among them, a face
    // spanning several cells once for each. False if the pass ended it.
    bool along(const Vector3d& start, const Vector3d& direction, csgRayPass& pass) const;

private:
    csgColumns::Span spanOf(const csgBound& bound) const;
    void inSolidOrder(std::vector<csgPolygon*>* faces) const;
    // The bands a height range covers; every band for a range that is none.
    struct Bands {
        int y0, y1;
    };
    Bands bandsOf(double yMin, double yMax) const;
    void layOutBands(double bottom, double top, size_t faces);
    // Where a face is filed: its columns and its bands.
    struct Place {
        csgColumns::Span span;
        Bands bands;
    };
    Place placeOf(const csgBound& bound) const;
    std::vector<csgPolygon*> filedFaces() const;
    size_t cellOf(int x, int z, int y) const { return columns.index(x, z) * bandCount + y; }

    bool built = false;
    csgColumns columns;
    size_t count = 0;
    size_t laidOutFor = 0;
    // The heights of every face filed since the grid was laid out.
    double low = 0.0, high = 0.0;
    // Each column cut into bands of height: a column over a crater holds the
    // faces of every height (walls, floors, the piece's bottom), of which a
    // creature's box or a ray meets a few. A band cell
    // holds its faces as the questions read them, in one cache line each:
    // the corners as the collision module takes them, whether a sweep may
    // trust their plane (csgSweepPath), its order key, the face, and the first cell of its span.
    // A question reads them in a row and finds each face once (in the first
    // cell both spans share).
    double bandOrigin = 0.0, bandHeight = 1.0;
    int bandCount = 1;
    struct Filed {
        Vector3 corners[3];
        bool planeIsSure;
        std::uint64_t key;
        csgPolygon* face;
        std::int16_t x0, z0, y0;
    };
    std::vector<std::vector<Filed>> bandCells;
    static Filed filedOf(csgPolygon* face);
    // Files the record of a face with the given bound where the place says.
    void file(Filed filed, const csgBound& bound, const Place& place);
    // Whether a record's face may meet the box: its corners' bounds, widened
    // by their rounding to floats, so that no face whose bound meets the box
    // is passed over.
    static bool mayMeet(const Filed& filed, const double min[3], const double max[3]);
    // Calls visit with every record in a cell of the box's span whose face is
    // filed there first.
    template <typename Visit> void eachFiled(const double min[3], const double max[3], Visit visit) const;
    struct Keyed {
        std::uint64_t key;
        csgPolygon* face;
    };
    mutable std::vector<Keyed> keyed;
    // The cells a ray has taken its faces from so far: a cell's stamp is
    // the ray's.
    mutable std::vector<std::uint32_t> cellStamp;
    mutable std::uint32_t rayStamp = 0;
};
