// The data generator: writes every generated file of the game's data folder
// into the folder named on the command line (the build passes build/data).
#include "tools/DataSet.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_datagen <data folder>\n");
        return 2;
    }
    DataSet data(argv[1]);
    bool ok = data.writeAll();
    for (const std::string& f : data.errors())
        std::fprintf(stderr, "kv_datagen: could not write %s\n", f.c_str());
    std::printf("kv_datagen: %zu files in %s\n", data.written().size(), argv[1]);
    return ok ? 0 : 1;
}
