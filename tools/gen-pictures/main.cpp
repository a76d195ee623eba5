// gen-pictures --out BUNDLE --key-font FONT: writes the app's and the framework's pictures
// into the bundle folder BUNDLE, the keypad's characters set in FONT.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/gen-pictures/PictureGenerator.h"

int main(int argc, char** argv) {
    std::string out, font;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--key-font" && i + 1 < argc) {
            font = argv[++i];
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty() || font.empty()) {
        std::fprintf(stderr, "usage: gen-pictures --out BUNDLE --key-font FONT\n");
        return 2;
    }
    std::string error;
    if (!assetgen::pictures::writePictures(out, font, &error)) {
        std::fprintf(stderr, "gen-pictures: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
