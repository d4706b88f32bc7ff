// A fan over a hole's loop of open edges from one of its corners, as the mends
// lay it over a slit or over what a sliver taken out leaves. A loop can run
// past both ends of an edge the surface already has, round a sliver that lies
// along the slit: a fan with a diagonal there would use that edge twice,
// unless the piece beside the diagonal is the sliver turned over, and then the
// sliver goes instead of the piece being added. A plain value over borrowed
// vertices; faces are named by their index in the list handed to it.
#pragma once

#include "csg/csgMendEdge.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

class csgPolygon;
class csgVertex;

class csgSlitFan {
public:
    struct Piece {
        csgVertex* corner[3];
        size_t twin; // the place of the face it lies on turned over, or NONE
    };
    static const size_t NONE = ~size_t(0);

    csgSlitFan(const std::vector<csgVertex*>& loop, size_t apex, const std::vector<const csgPolygon*>& faces);

    // The first corner of the loop whose fan closes it, count(e) telling how
    // often e is used before; the loop's size when none does.
    template <typename Count>
    static size_t closingCorner(const std::vector<csgVertex*>& loop,
                                const std::vector<const csgPolygon*>& faces, Count count) {
        size_t apex = 0;
        while (apex < loop.size() && !csgSlitFan(loop, apex, faces).closes(count, faces))
            ++apex;
        return apex;
    }

    // How often laying it uses each edge more, or less where a sliver goes.
    void addChanges(const std::vector<const csgPolygon*>& faces,
                    std::map<csgDirectedEdge, int>* change) const;
    // Every edge it touches is used once each way once it is laid, count(e)
    // telling how often e is used before.
    template <typename Count> bool closes(Count count, const std::vector<const csgPolygon*>& faces) const {
        std::map<csgDirectedEdge, int> change;
        addChanges(faces, &change);
        const auto after = [&](const csgDirectedEdge& e) { return count(e) + changeOf(change, e); };
        return std::all_of(change.begin(), change.end(), [&](const std::pair<const csgDirectedEdge, int>& c) {
            return after(c.first) <= 1 && after(c.first) == after(reversed(c.first));
        });
    }
    // The area it lays, and the area of the faces it takes away.
    double area() const;
    double takenArea(const std::vector<const csgPolygon*>& faces) const;
    // It lays no more than a slit, or a strip of the loop no wider than a
    // sliver, and takes away no more than a stray patch.
    bool laysLittle(const std::vector<csgVertex*>& loop, const std::vector<const csgPolygon*>& faces) const;
    // One of its pieces is too flat to have a normal: its apex lies on the
    // line of the two corners it spans.
    bool laysFlatPiece() const;

    // Lays the pieces through add; a piece on a sliver turned over takes the
    // sliver away through remove instead, unless whole is asked. True when a
    // face went.
    template <typename Remove, typename Add> bool lay(bool whole, Remove remove, Add add) const {
        bool removed = false;
        for (const Piece& piece : pieces) {
            if (whole || piece.twin == NONE) {
                add(piece.corner[0], piece.corner[1], piece.corner[2]);
                continue;
            }
            remove(piece.twin);
            removed = true;
        }
        return removed;
    }

private:
    std::vector<Piece> pieces;
};
