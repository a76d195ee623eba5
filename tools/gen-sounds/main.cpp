// gen-sounds --out FOLDER: writes the app's sound files into FOLDER.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/gen-sounds/SoundGenerator.h"

// Takes the output folder from the command line and hands it to writeSounds. The exit code is 2
// for a usage mistake, 1 when writing fails and 0 on success.
int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A trailing --out without a value falls through to the usage message.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: gen-sounds --out FOLDER\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: gen-sounds --out FOLDER\n");
        return 2;
    }
    std::string error;
    if (!assetgen::sounds::writeSounds(out, &error)) {
        std::fprintf(stderr, "gen-sounds: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
