/*
 * Writes the group's faces by index and then the single face as plain text, sharing one
 * corner-printing lambda.
 */
#include "csg/csgDebugDump.h"

#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <fstream>

void dumpFaces(const csgPolygon* face, const csgFaceGroup* group) {
    // Opening truncates the file, so only the latest call's listing remains.
    std::ofstream out("debugcsg.txt");
    if (!out)
        return;
    auto writeCorners = [&out](const csgPolygon* f) {
        const csgVertex* corners[3] = {f->getA(), f->getB(), f->getC()};
        for (int k = 0; k < 3; ++k) {
            const Vector3d& p = corners[k]->position;
            // Default stream precision is six significant digits, so corners closer than that
            // print alike.
            out << "v" << k << " \n"
                << "x" << p.x << " y" << p.y << " z" << p.z << " \n";
        }
    };
    for (size_t i = 0; i + 1 < group->size(); ++i) {
        out << i << " \n";
        writeCorners((*group)[i]);
        out << "\n";
    }
    out << "stupid a \n"
        << "FACEA\n";
    writeCorners(face);
}
