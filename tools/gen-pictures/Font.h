#pragma once

// One font file, rasterised with stb_truetype (TrueType and CFF outlines) into coverage masks
// for a canvas: text is scaled by its cap height, set on a baseline and centred on its ink, so
// digits, letters and punctuation of one face line up from picture to picture.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct stbtt_fontinfo;

namespace assetgen::pictures {

class Font {
public:
    static std::optional<Font> load(const std::filesystem::path& file);
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    ~Font();

    struct Placement {
        double capHeight;  // pixels from baseline to the top of a flat capital
        double centerX;    // where the ink's horizontal middle goes, pixels
        double baseline;   // pixels from the top
    };
    // Coverage (0 to 1) of `text` on a width x height pixel grid.
    std::vector<float> render(std::string_view text, int width, int height,
                              const Placement& placement) const;
    // Thickness of a vertical stem ("I") at the given cap height, in pixels.
    double stemWidth(double capHeight) const;

private:
    Font() = default;
    double scaleFor(double capHeight) const;

    std::vector<std::uint8_t> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    int capHeightUnits_ = 0;
};

}  // namespace assetgen::pictures
