/*
 * Builds fonts from the table's names and answers their metrics. Each lookup ends in a face from
 * the font table's loader, so copies and sizes of one font share it. A name that cannot be loaded
 * leads to the system font, and that in turn to the wide-coverage fallback face.
 */
#include "platform/ui/Font.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/ui/FontFace.h"

namespace ui {

std::optional<Font> Font::named(std::string_view name, double pointSize) {
    const FontEntry* entry = findFontEntry(name);
    if (!entry) return std::nullopt;
    auto face = loadFontFile(entry->file);
    if (!face) return std::nullopt;
    Font font;
    font.face_ = std::move(face);
    font.name_ = std::string(name);
    font.pointSize_ = pointSize;
    // The table's weight, not one read from the file; it later decides whether the regular or bold
    // fallback faces serve missing characters.
    font.weight_ = entry->fallbackWeight;
    return font;
}

Font Font::namedOrSystem(std::string_view name, double pointSize) {
    if (auto font = named(name, pointSize)) return *font;
    static std::set<std::string, std::less<>> reported;
    // The insertion succeeds only for a name not seen before, so text laid out repeatedly logs the
    // notice once.
    if (reported.insert(std::string(name)).second) {
        core::defaultLog().notice("Font %{public}@ is not available; using the system font", name);
    }
    const FontEntry* entry = findFontEntry(name);
    return system(pointSize, entry ? entry->fallbackWeight : FontWeight::regular);
}

Font Font::system(double pointSize, FontWeight weight) {
    std::string_view name = weight == FontWeight::bold ? kBoldSystemFontName : kSystemFontName;
    if (auto font = named(name, pointSize)) return *font;
    // Without the system face, the fallback face stands in.
    Font font;
    // This can be null as well; the font then reports itself invalid and its metrics are 0.
    font.face_ = fallbackFace(weight);
    font.name_ = std::string(name);
    font.pointSize_ = pointSize;
    font.weight_ = weight;
    return font;
}

Font Font::withSize(double pointSize) const {
    Font font = *this;
    font.pointSize_ = pointSize;
    return font;
}

std::vector<std::shared_ptr<const FontFace>> Font::fallbacks() const {
    return fallbackFaces(weight_);
}

double Font::ascender() const {
    // Font units times points per unit: an ascent of 950 at a scale of 0.02 gives 19 points.
    return face_ ? face_->ascent() * face_->scaleForSize(pointSize_) : 0;
}

double Font::descender() const {
    return face_ ? face_->descent() * face_->scaleForSize(pointSize_) : 0;
}

double Font::leading() const {
    return face_ ? face_->lineGap() * face_->scaleForSize(pointSize_) : 0;
}

}  // namespace ui
