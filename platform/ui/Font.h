#pragma once

// A font at a size: a face from the font table plus the point size (the em square). Cheap to
// copy. Named fonts that cannot be loaded fall back to the system font of the same size with
// the weight the table gives; characters a face lacks are drawn from a wide-coverage face.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/FontTable.h"

namespace ui {

class FontFace;

class Font {
public:
    Font() = default;

    // Nullopt when the name is unknown or its file cannot be loaded.
    static std::optional<Font> named(std::string_view name, double pointSize);
    // The named font, or the system font of the same size when it is not available.
    static Font namedOrSystem(std::string_view name, double pointSize);
    static Font system(double pointSize, FontWeight weight = FontWeight::regular);
    static Font boldSystem(double pointSize) { return system(pointSize, FontWeight::bold); }

    Font withSize(double pointSize) const;

    const std::string& name() const { return name_; }
    double pointSize() const { return pointSize_; }
    FontWeight weight() const { return weight_; }
    const std::shared_ptr<const FontFace>& face() const { return face_; }
    // For characters the face lacks, in the order to try them.
    std::vector<std::shared_ptr<const FontFace>> fallbacks() const;
    bool isValid() const { return face_ != nullptr; }

    // In points; descender is negative.
    double ascender() const;
    double descender() const;
    double leading() const;
    double lineHeight() const { return ascender() - descender() + leading(); }

    friend bool operator==(const Font& a, const Font& b) {
        return a.face_ == b.face_ && a.pointSize_ == b.pointSize_ && a.name_ == b.name_;
    }

private:
    std::shared_ptr<const FontFace> face_;
    std::string name_;
    double pointSize_ = 0;
    FontWeight weight_ = FontWeight::regular;
};

}  // namespace ui
