/*
 * Gathers groups in memory and turns them into .csg text in one pass. A group must exist before
 * its vertices and faces are added, and the indices returned by the add calls are the handles for
 * later ones. Nothing reaches the disk until save.
 */
#include "tools/CsgWriter.h"

#include "tools/FileOutput.h"

#include <cstdio>

namespace {
// Nine significant digits keep the generator's float-born coordinates exact
// enough, and equal positions always print as equal text, so shared corners
// stay identical after reading.
void appendNumber(std::string& out, double v) {
    char buf[40];
    // Negative zero compares equal to 0.0, so it prints as "0" and not "-0"; otherwise equal
    // positions could differ as text.
    std::snprintf(buf, sizeof buf, "%.9g", v == 0.0 ? 0.0 : v);
    out += buf;
}
} // namespace

int CsgWriter::addGroup(const std::string& texture) {
    groupList.push_back(Group{texture, {}, {}});
    return int(groupList.size()) - 1;
}

// The returned index counts within this group only, and addFace expects such indices. Neither call
// checks its range.
int CsgWriter::addVertex(int group, const Vec3& position, double u, double v) {
    groupList[group].vertices.push_back(Vertex{position, u, v});
    return int(groupList[group].vertices.size()) - 1;
}

void CsgWriter::addFace(int group, int a, int b, int c) {
    std::vector<int>& f = groupList[group].faces;
    f.push_back(a);
    f.push_back(b);
    f.push_back(c);
}

size_t CsgWriter::faceCount() const {
    size_t n = 0;
    for (const Group& g : groupList)
        n += g.faces.size() / 3;
    return n;
}

// Order per group: vertex count, vertex lines, face count, face lines, texture name. One group
// with a single triangle gives eight lines.
std::string CsgWriter::text() const {
    std::string out = std::to_string(groupList.size()) + "\n";
    for (const Group& g : groupList) {
        out += std::to_string(g.vertices.size()) + "\n";
        for (const Vertex& v : g.vertices) {
            const double values[5] = {v.position.x, v.position.y, v.position.z, v.u, v.v};
            for (int i = 0; i < 5; ++i) {
                if (i)
                    out += ' ';
                appendNumber(out, values[i]);
            }
            out += '\n';
        }
        out += std::to_string(g.faces.size() / 3) + "\n";
        // addFace appends three indices at a time, so i + 2 stays in range.
        for (size_t i = 0; i < g.faces.size(); i += 3)
            out += std::to_string(g.faces[i]) + " " + std::to_string(g.faces[i + 1]) + " " +
                   std::to_string(g.faces[i + 2]) + "\n";
        out += g.texture + "\n";
    }
    return out;
}

// Returns what the file write reports.
bool CsgWriter::save(const std::string& path) const {
    return FileOutput::write(path, text());
}
