/*
 * Turns font names into loaded faces. A name is matched against a fixed table, the matching row
 * gives a file, and loadFontFile() reads and parses that file through a cache that lasts as long
 * as the process. Fallback faces skip the table but use the same cache. Failure comes back as a
 * null pointer, so callers have to test what they get.
 */
#include "platform/ui/FontTable.h"

#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/ResourceLookup.h"

namespace ui {
namespace {

// Several names may share one file. The cache is keyed by file path, so "FoundersGrotesk-Bold" and
// the bold system font end up with the same face object and the same id().
constexpr FontEntry kFonts[] = {
    {"NeumaticGothic-Bold", "LeagueSpartan-Bold.otf", "fonts-league-spartan", FontWeight::bold},
    {"NeueMaticCompressed-Bold", "BebasNeue-Bold.otf", "fonts-bebas-neue", FontWeight::bold},
    {"NeumaticCompressed-Bold", "BebasNeue-Bold.otf", "fonts-bebas-neue", FontWeight::bold},
    {"FoundersGrotesk-Bold", "Inter-Bold.otf", "fonts-inter", FontWeight::bold},
    {"FoundersGrotesk-Regular", "Inter-Regular.otf", "fonts-inter", FontWeight::regular},
    {"JetBrainsMono-Regular", "JetBrainsMono-Regular.ttf", "fonts-jetbrains-mono",
     FontWeight::regular},
    {"JetBrainsMono-ExtraBold", "JetBrainsMono-ExtraBold.ttf", "fonts-jetbrains-mono",
     FontWeight::regular},
    {kSystemFontName, "Inter-Regular.otf", "fonts-inter", FontWeight::regular},
    {kBoldSystemFontName, "Inter-Bold.otf", "fonts-inter", FontWeight::bold},
};

constexpr std::string_view kFallbackRegular = "DejaVuSans.ttf";
constexpr std::string_view kFallbackBold = "DejaVuSans-Bold.ttf";

}  // namespace

std::span<const FontEntry> fontTable() {
    return kFonts;
}

const FontEntry* findFontEntry(std::string_view name) {
    for (const FontEntry& entry : kFonts) {
        // The pointer refers to the static table, so it stays valid for the whole process and must
        // not be deleted.
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::shared_ptr<const FontFace> loadFontFile(std::string_view file) {
    // Failed loads are remembered as null, so each file is tried and logged once (per
    // resource folder, which tests may change).
    static std::map<std::string, std::shared_ptr<const FontFace>, std::less<>> cache;
    std::string relative = "fonts/" + std::string(file);
    std::string key = resourcePath(relative).string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const FontFace> face;
    if (auto bytes = readResource(relative)) {
        face = FontFace::fromBytes(std::move(*bytes), std::string(file));
        if (!face) core::defaultLog().error("Font file %{public}@ is not a readable font", file);
    } else {
        core::defaultLog().error("Font file %{public}@ is missing", file);
    }
    // The cache keeps its own strong reference, so a loaded face outlives its users. A null face
    // is stored here too.
    cache.emplace(std::move(key), face);
    return face;
}

std::shared_ptr<const FontFace> loadNamedFace(std::string_view name) {
    const FontEntry* entry = findFontEntry(name);
    if (!entry) return nullptr;
    return loadFontFile(entry->file);
}

std::shared_ptr<const FontFace> fallbackFace(FontWeight weight) {
    auto face = loadFontFile(weight == FontWeight::bold ? kFallbackBold : kFallbackRegular);
    // Only bold has a second choice: a regular face is better than no glyphs. The result is still
    // null when neither file loads.
    if (!face && weight == FontWeight::bold) face = loadFontFile(kFallbackRegular);
    return face;
}

}  // namespace ui
