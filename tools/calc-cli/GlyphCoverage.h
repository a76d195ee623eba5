#pragma once

// Whether the fonts a text style can reach draw every character of a text: the style's font,
// then the fallbacks the text layout tries for the language (its CJK face, the wide-coverage
// face). Faces are read from a bundle's "fonts" folder and kept.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/FontTable.h"

namespace ui {
class FontFace;
}

namespace calc::cli {

class GlyphCoverage {
public:
    explicit GlyphCoverage(std::filesystem::path fontsFolder) : folder_(std::move(fontsFolder)) {}

    // The characters of text (each once, in order; spaces and line breaks aside) that neither
    // the font of `entry` nor its fallbacks for `language` have a glyph for.
    std::u32string missing(std::string_view text, const ui::FontEntry& entry,
                           std::string_view language);

private:
    // Null when the file is missing or no font.
    std::shared_ptr<const ui::FontFace> face(std::string_view file);

    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<const ui::FontFace>, std::less<>> faces_;
};

}  // namespace calc::cli
