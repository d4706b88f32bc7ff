// The data viewer: run from the data folder, writes screenshots of every
// model, the creature's animations, every level with craters, and the
// textures into the folder named on the command line.
#include "tools/DataViewer.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_viewer <screenshot folder>   (run inside the data folder)\n");
        return 2;
    }
    DataViewer viewer(argv[1], 800, 600);
    if (!viewer.ok()) {
        std::fprintf(stderr, "kv_viewer: no GL window\n");
        return 1;
    }
    viewer.shootTextures();
    viewer.shootModels();
    viewer.shootCreatureAnimations();
    viewer.shootLevels();
    viewer.shootDisplay();
    viewer.shootHeldWeapons();
    return 0;
}
