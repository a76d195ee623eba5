#pragma once

// The fonts the app asks for by name, mapped to font files of Debian font packages that the
// build copies into the bundle's "fonts" folder, with the weight of the system font to use
// when a file cannot be loaded. Faces are loaded once and kept for the process.

#include <memory>
#include <span>
#include <string_view>

namespace ui {

class FontFace;

enum class FontWeight { regular, bold };

struct FontEntry {
    std::string_view name;
    // File name inside the bundle's "fonts" folder.
    std::string_view file;
    // The Debian package the file comes from.
    std::string_view package;
    FontWeight fallbackWeight;
};

std::span<const FontEntry> fontTable();
const FontEntry* findFontEntry(std::string_view name);

// The system font's names (what the platform's system font stands for here).
inline constexpr std::string_view kSystemFontName = ".SystemFont-Regular";
inline constexpr std::string_view kBoldSystemFontName = ".SystemFont-Bold";

// The face for a font file of the bundle; null (logged once) when it cannot be loaded.
std::shared_ptr<const FontFace> loadFontFile(std::string_view file);
// The face for a font name of the table; null when unknown or not loadable.
std::shared_ptr<const FontFace> loadNamedFace(std::string_view name);
// Faces with wide character coverage, for characters a font lacks.
std::shared_ptr<const FontFace> fallbackFace(FontWeight weight);

}  // namespace ui
