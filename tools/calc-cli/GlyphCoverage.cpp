/*
 * Finds the characters of a text that no reachable font can draw. Each call gathers the entry's
 * own face and the language's fallbacks, decodes the UTF-8 and asks the faces in turn for a glyph.
 * Faces come through a cache keyed by file name, which lives as long as the object.
 */
#include "tools/calc-cli/GlyphCoverage.h"

#include <vector>

#include "platform/core/FileRead.h"
#include "platform/core/Utf8.h"
#include "platform/ui/FontFace.h"

namespace calc::cli {
namespace {

bool needsNoGlyph(char32_t c) {
    // Spaces and line breaks take no glyph, nor the zero-width phrase mark.
    return c == U' ' || c == U'\n' || c == U'\r' || c == U'\t' || c == U'\u00A0' || c == U'\u200B';
}

}  // namespace

std::shared_ptr<const ui::FontFace> GlyphCoverage::face(std::string_view file) {
    if (auto it = faces_.find(file); it != faces_.end()) return it->second;
    std::shared_ptr<const ui::FontFace> loaded;
    auto read = core::readDataFile(folder_ / file, {.maxBytes = core::kMaxResourceBytes});
    if (read) loaded = ui::FontFace::fromBytes(std::move(*read.contents), std::string(file));
    // A failed load is stored as null too, so that file is not tried again; missing() steps over
    // null faces.
    faces_.emplace(std::string(file), loaded);
    return loaded;
}

std::u32string GlyphCoverage::missing(std::string_view text, const ui::FontEntry& entry,
                                      std::string_view language) {
    std::vector<std::shared_ptr<const ui::FontFace>> faces = {face(entry.file)};
    for (std::string_view file : ui::fallbackFontFiles(language, entry.fallbackWeight))
        faces.push_back(face(file));
    std::u32string out;
    auto characters = core::decodeUtf8(text);
    // Text that does not decode is reported as one U+FFFD, so it cannot pass for fully covered.
    if (!characters) return U"\uFFFD";
    for (char32_t c : *characters) {
        if (needsNoGlyph(c) || out.find(c) != std::u32string::npos) continue;
        bool drawn = false;
        for (const auto& f : faces) {
            if (f && f->glyphIndex(c) != 0) {
                drawn = true;
                break;
            }
        }
        if (!drawn) out += c;
    }
    return out;
}

}  // namespace calc::cli
