/*
 * Maps font names to files, loads each file as a shared face and picks the faces for characters a
 * font lacks. Name lookups and fallback choices both end in one loader, whose cache keeps faces
 * for the life of the process. The fallback choice depends on the language: a CJK face comes first
 * where the language has one, then the wide-coverage face.
 */
#include "platform/ui/FontTable.h"

#include <map>
#include <string>

#include "platform/core/BundleAvailability.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/ResourceLookup.h"

namespace ui {
namespace {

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

struct CjkFiles {
    std::string_view language;
    std::string_view regular;
    std::string_view bold;
};

// Made by the build from fonts-noto-cjk (tools/gen-fonts).
constexpr CjkFiles kCjkFonts[] = {
    {"ja", "NotoSansCJK-ja-Regular.otf", "NotoSansCJK-ja-Bold.otf"},
    {"ko", "NotoSansCJK-ko-Regular.otf", "NotoSansCJK-ko-Bold.otf"},
    {"zh-Hans", "NotoSansCJK-zh-Hans-Regular.otf", "NotoSansCJK-zh-Hans-Bold.otf"},
    {"zh-Hant", "NotoSansCJK-zh-Hant-Regular.otf", "NotoSansCJK-zh-Hant-Bold.otf"},
};

}  // namespace

std::span<const FontEntry> fontTable() {
    return kFonts;
}

// Matches the whole name, case included. The pointer goes into the constant table, so it stays
// valid and the caller does not own it.
const FontEntry* findFontEntry(std::string_view name) {
    for (const FontEntry& entry : kFonts) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::shared_ptr<const FontFace> loadFontFile(std::string_view file) {
    // Failed loads are remembered as null, so each file is tried and logged once (per
    // resource folder, which tests may change).
    static std::map<std::string, std::shared_ptr<const FontFace>, std::less<>> cache;
    std::string relative = "fonts/" + std::string(file);
    // The cache is keyed by the resolved path, not the bare file name, so a changed resource
    // folder gets its own entries.
    std::string key = resourcePath(relative).string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // A font still on its way (browser) is not remembered as missing: it is tried again later.
    if (!core::BundleAvailability::shared()->isAvailable(relative)) return nullptr;
    std::shared_ptr<const FontFace> face;
    if (auto bytes = readResource(relative)) {
        face = FontFace::fromBytes(std::move(*bytes), std::string(file));
        if (!face) core::defaultLog().error("Font file %{public}@ is not a readable font", file);
    } else {
        core::defaultLog().error("Font file %{public}@ is missing", file);
    }
    // Stores null too, which is what stops a second attempt and a second log line. It has to come
    // after the availability test, or a font that arrives late would stay missing.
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
    // A regular face still covers the characters when the bold file is missing, so wrong weight is
    // preferred to no glyph.
    if (!face && weight == FontWeight::bold) face = loadFontFile(kFallbackRegular);
    return face;
}

// Only the exact codes of the table match: "zh-Hant" finds a file, "zh" or "en" gives an empty
// name.
std::string_view cjkFontFile(std::string_view language, FontWeight weight) {
    for (const CjkFiles& files : kCjkFonts) {
        if (files.language == language)
            return weight == FontWeight::bold ? files.bold : files.regular;
    }
    return {};
}

std::shared_ptr<const FontFace> cjkFace(std::string_view language, FontWeight weight) {
    std::string_view file = cjkFontFile(language, weight);
    // Without the empty check, languages without a CJK file would try to load the bare "fonts/"
    // folder and log an error.
    return file.empty() ? nullptr : loadFontFile(file);
}

// Only names files, without loading or checking them. For "ja" and bold: NotoSansCJK-ja-Bold.otf,
// then DejaVuSans-Bold.ttf; for "en" just the second.
std::vector<std::string_view> fallbackFontFiles(std::string_view language, FontWeight weight) {
    std::vector<std::string_view> files;
    if (std::string_view cjk = cjkFontFile(language, weight); !cjk.empty()) files.push_back(cjk);
    files.push_back(weight == FontWeight::bold ? kFallbackBold : kFallbackRegular);
    return files;
}

std::vector<std::shared_ptr<const FontFace>> fallbackFaces(FontWeight weight) {
    std::vector<std::shared_ptr<const FontFace>> faces;
    // Read on each call, so a changed app language takes effect with the next lookup.
    const std::string language = core::currentLanguage();
    if (auto face = cjkFace(language, weight)) faces.push_back(std::move(face));
    // Faces that fail to load are left out, so the list holds no nulls but may be empty. Unlike
    // the file list, it can hold the regular face for bold.
    if (auto face = fallbackFace(weight)) faces.push_back(std::move(face));
    return faces;
}

}  // namespace ui
