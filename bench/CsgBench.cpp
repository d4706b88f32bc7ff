// One crater cut into a terrain slab of about 2,000, 8,000 and 32,000 faces.
// Each iteration loads a fresh slab and crater (not timed) and times the
// difference alone. Beside it, the share of the difference that goes into the
// normals: every vertex's normal and its faces' corner normals recomputed
// once on the cratered slab.
#include "csg/csgObject.h"
#include "csg/csgVertex.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {
// Cells per side for about the wanted face count: 4 n^2 top and bottom faces
// and 8 n wall faces.
int cellsFor(int faces) {
    int n = 1;
    while (4 * (n + 1) * (n + 1) + 8 * (n + 1) <= faces)
        ++n;
    return n;
}

struct SlabFiles {
    std::string slab;
    std::string sphere;
};

SlabFiles writeSlab(const TempDir& dir, int faces) {
    const int cells = cellsFor(faces);
    return {writeCsg(dir.path(), "slab",
                     csgSlabText(-40, -40, 40, 40, cells, -10.0,
                                 [](double x, double z) { return csgHills(x, z, 0.0); })),
            writeCsg(dir.path(), "sphere", csgSphereText(Vector3d(0, 0, 0), 10.0, 6))};
}

void craterIntoSlab(benchmark::State& state) {
    CsgTestRegistry registry;
    TempDir dir;
    const SlabFiles files = writeSlab(dir, static_cast<int>(state.range(0)));
    const std::string& slab = files.slab;
    const std::string& sphere = files.sphere;
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        csgObject terrain;
        terrain.load(slab);
        csgObject crater;
        crater.load(sphere);
        crater.translate(3.3, csgHills(3.3, -2.1, 0.0), -2.1);
        faces = terrain.getNumFaces();
        state.ResumeTiming();
        terrain.subtract(&crater);
    }
    state.counters["faces"] = static_cast<double>(faces);
}
void normalsOfCrateredSlab(benchmark::State& state) {
    CsgTestRegistry registry;
    TempDir dir;
    const SlabFiles files = writeSlab(dir, static_cast<int>(state.range(0)));
    csgObject terrain;
    terrain.load(files.slab);
    csgObject crater;
    crater.load(files.sphere);
    crater.translate(3.3, csgHills(3.3, -2.1, 0.0), -2.1);
    terrain.subtract(&crater);
    for (auto _ : state)
        for (csgVertex* v : terrain.getVertices())
            v->computeNormal();
    state.counters["faces"] = static_cast<double>(terrain.getNumFaces());
}
} // namespace

BENCHMARK(normalsOfCrateredSlab)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(craterIntoSlab)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
