// gen-themes --themes SOURCES --fonts FONTS --out BUNDLE --theme ID [--depfile FILE --stamp STAMP]:
// checks theme ID's sources in SOURCES/ID and writes its description, colour and animation
// files and its scenes into the bundle folder BUNDLE. A broken source stops with a message
// naming the file and what is wrong.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/gen-themes/ThemeGenerator.h"

int main(int argc, char** argv) {
    std::string themes, fonts, out, theme, depfile, stamp;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        std::string_view arg = argv[i];
        std::string* target = arg == "--themes"    ? &themes
                              : arg == "--fonts"   ? &fonts
                              : arg == "--out"     ? &out
                              : arg == "--theme"   ? &theme
                              : arg == "--depfile" ? &depfile
                              : arg == "--stamp"   ? &stamp
                                                   : nullptr;
        ok = target && i + 1 < argc;
        if (ok) *target = argv[++i];
    }
    if (!ok || themes.empty() || fonts.empty() || out.empty() || theme.empty() ||
        depfile.empty() != stamp.empty()) {
        std::fprintf(stderr,
                     "usage: gen-themes --themes SOURCES --fonts FONTS --out BUNDLE --theme ID "
                     "[--depfile FILE --stamp STAMP]\n");
        return 2;
    }
    auto written = assetgen::themes::writeTheme(theme, {themes, fonts}, out, depfile, stamp);
    if (!written) {
        std::fprintf(stderr, "gen-themes: %s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
