/*
 * Loads a scalable font through FreeType and turns its glyphs into closed polylines. For an
 * outline, FreeType walks the glyph's segments and calls moveTo, lineTo, conicTo and cubicTo,
 * which share one Flattener through the user pointer; its current point is where the next segment
 * starts. Afterwards outline() drops repeated closing points and contours without area, and gives
 * the others one common direction.
 */
#include "tools/scenegen/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace scenegen {

// FT_Done_FreeType also destroys the faces of its library, so the face has to be released first.
// The null checks allow for a load that failed halfway.
struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

struct Flattener {
    double tolerance;
    std::vector<Contour> contours;
    glm::dvec2 current{0.0};

    static glm::dvec2 point(const FT_Vector* v) {
        return {static_cast<double>(v->x), static_cast<double>(v->y)};
    }
    // A point on top of the previous one is not stored, which avoids edges of zero length.
    void add(const glm::dvec2& p) {
        if (contours.empty()) contours.emplace_back();
        auto& c = contours.back();
        if (c.empty() || glm::length(p - c.back()) > 1e-9) c.push_back(p);
        current = p;
    }
    // Pieces needed so that a curve whose control polygon bends by `bend` stays within the
    // tolerance of its chords (the deviation shrinks with the square of the piece count).
    int pieces(double bend) const {
        // A bend of 10 with a tolerance of 0.1 gives sqrt(100) = 10 pieces. A straight curve still
        // gets one; past the cap of 64 the tolerance is no longer guaranteed.
        int n = static_cast<int>(std::ceil(std::sqrt(bend / tolerance)));
        return std::clamp(n, 1, 64);
    }
};

// Returning 0 from these callbacks tells FreeType to go on with the next segment.
int moveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->add(Flattener::point(to));
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<Flattener*>(user)->add(Flattener::point(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    glm::dvec2 p0 = f->current, p1 = Flattener::point(control), p2 = Flattener::point(to);
    // A quadratic curve strays from its chord by at most a quarter of this length, reached at t =
    // 0.5.
    int n = f->pieces(glm::length(p0 - 2.0 * p1 + p2) / 4.0);
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        f->add(u * u * p0 + 2 * u * t * p1 + t * t * p2);
    }
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    glm::dvec2 p0 = f->current, p1 = Flattener::point(c1), p2 = Flattener::point(c2),
               p3 = Flattener::point(to);
    // The second derivative is at most 6 times the larger value, and the distance from the chord
    // at most an eighth of that, hence the 0.75 below.
    double bend = std::max(glm::length(p0 - 2.0 * p1 + p2), glm::length(p1 - 2.0 * p2 + p3));
    int n = f->pieces(0.75 * bend);
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        f->add(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
    return 0;
}

// Shoelace formula: with y up, counter-clockwise contours come out positive. The modulo joins the
// last point to the first.
double signedArea(const Contour& c) {
    double area = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const auto& a = c[i];
        const auto& b = c[(i + 1) % c.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Handles type
// to delete it.
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;
FontFace::~FontFace() = default;

std::optional<FontFace> FontFace::load(const std::filesystem::path& file, std::string* error) {
    auto handles = std::make_unique<Handles>();
    if (FT_Init_FreeType(&handles->library) != 0) {
        if (error) *error = "cannot start FreeType";
        return std::nullopt;
    }
    if (FT_New_Face(handles->library, file.string().c_str(), 0, &handles->face) != 0 ||
        !FT_IS_SCALABLE(handles->face)) {
        if (error) *error = "cannot load font " + file.string();
        return std::nullopt;
    }
    return FontFace(std::move(handles));
}

double FontFace::unitsPerEm() const {
    return handles_->face->units_per_EM;
}

bool FontFace::hasGlyph(char32_t codepoint) const {
    return FT_Get_Char_Index(handles_->face, codepoint) != 0;
}

std::optional<GlyphOutline> FontFace::outline(char32_t codepoint, double tolerance) const {
    FT_Face face = handles_->face;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0) return std::nullopt;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    FT_Outline& source = face->glyph->outline;
    // The lower limit keeps pieces() from dividing by zero.
    Flattener flattener{std::max(tolerance, 1e-6), {}, glm::dvec2(0.0)};
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(&source, &funcs, &flattener) != 0) return std::nullopt;
    // TrueType outlines fill to the right of their direction. This is decided once for the whole
    // outline, so outer contours and holes are reversed together and stay opposite.
    bool fillsRight = FT_Outline_Get_Orientation(&source) == FT_ORIENTATION_TRUETYPE;

    GlyphOutline glyph;
    glyph.advance = static_cast<double>(face->glyph->metrics.horiAdvance);
    for (auto& contour : flattener.contours) {
        // The closing point repeats the first.
        if (contour.size() > 1 && glm::length(contour.front() - contour.back()) <= 1e-9) {
            contour.pop_back();
        }
        // Skipped before the bounds grow, so a stray line does not widen ink. A space ends up with
        // no contours but keeps its advance.
        if (contour.size() < 3 || std::abs(signedArea(contour)) < 1e-6) continue;
        if (fillsRight) std::reverse(contour.begin(), contour.end());
        for (const auto& p : contour)
            glyph.ink.extend(glm::vec3(p, 0.0));
        glyph.contours.push_back(std::move(contour));
    }
    return glyph;
}

}  // namespace scenegen
