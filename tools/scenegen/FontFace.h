#pragma once

// One font file read with FreeType: a glyph's outline as closed polylines (curves flattened to a
// tolerance) and its horizontal metrics, all in the font's own units with y up. Contours come
// out with the filled side on their left (outer contours counter-clockwise, holes clockwise),
// whatever convention the font uses. Turning outlines into meshes is GlyphExtruder's job.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tools/scenegen/Mesh.h"
#include "tools/scenegen/Tessellator.h"

namespace scenegen {

struct GlyphOutline {
    std::vector<Contour> contours;
    double advance = 0;  // horizontal advance
    // Bounds of the contours' points (z = 0); empty for a glyph without ink.
    Bounds ink;
};

class FontFace {
public:
    // None (with *error) when the file cannot be read as a font.
    static std::optional<FontFace> load(const std::filesystem::path& file,
                                        std::string* error = nullptr);
    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;
    ~FontFace();

    double unitsPerEm() const;
    bool hasGlyph(char32_t codepoint) const;
    // The glyph of `codepoint`, curves flattened so no point of a curve is further than
    // `tolerance` font units from its polyline. None when the font has no such glyph.
    std::optional<GlyphOutline> outline(char32_t codepoint, double tolerance) const;

private:
    struct Handles;
    explicit FontFace(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

}  // namespace scenegen
