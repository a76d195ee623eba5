#pragma once

// The fonts the app asks for by name, mapped to font files of Debian font packages that the
// build copies into the bundle's "fonts" folder, with the weight of the system font to use
// when a file cannot be loaded. Faces are loaded once and kept for the process.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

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
// The bundle's face for the Chinese characters, kana and hangul of a string-table language
// ("ja", "ko", "zh-Hans", "zh-Hant"), in that language's glyph forms and cut to its tables;
// empty (null) for languages written without them.
std::string_view cjkFontFile(std::string_view language, FontWeight weight);
std::shared_ptr<const FontFace> cjkFace(std::string_view language, FontWeight weight);
// Where a character a font lacks is looked for, in order: the CJK face of the language, then
// the wide-coverage face. The files, and the faces for the app's language.
std::vector<std::string_view> fallbackFontFiles(std::string_view language, FontWeight weight);
std::vector<std::shared_ptr<const FontFace>> fallbackFaces(FontWeight weight);

}  // namespace ui
