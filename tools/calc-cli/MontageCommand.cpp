// montage: pictures side by side in a grid, each shrunk into a cell (the docs' contact sheet).

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/core/Bundle.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/Image.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/PixelSize.h"

namespace calc::cli {
namespace {

// Pixels between cells and also around the edge of the sheet.
constexpr int kGap = 8;
// 256 MB of RGBA at most, and sides any PNG reader takes.
constexpr std::int64_t kMaxSheetSide = 16384;
// Tighter than the side limit alone: a sheet 16384 wide may be at most 4096 high.
constexpr std::int64_t kMaxSheetPixels = std::int64_t{8192} * 8192;
// In RGBA order, which the i % 4 fill in montageCommand relies on.
constexpr std::uint8_t kBackground[4] = {24, 24, 28, 255};

// Null stands for both an unreadable file and a failed decode, so the caller reports them alike.
std::shared_ptr<const ui::Image> readPicture(const std::string& path) {
    auto bytes = core::readFileData(path);
    return bytes ? ui::Image::decode(*bytes, 1) : nullptr;
}

// Averages the source pixels under each cell pixel, keeping the picture's proportions, centred.
void drawInto(scene::Image& sheet, const ui::Image& picture, int left, int top, int cellWidth,
              int cellHeight) {
    const int sw = picture.pixelWidth();
    const int sh = picture.pixelHeight();
    // The 1.0 keeps small pictures from being enlarged. A 390x390 picture in a 195x422 cell gets
    // scale 0.5, becomes 195x195 and moves down by (422 - 195) / 2 = 113.
    const double scale = std::min({double(cellWidth) / sw, double(cellHeight) / sh, 1.0});
    // A very long, thin picture could truncate to 0 on its short side and vanish; it keeps one
    // pixel instead.
    const int dw = std::max(1, int(sw * scale));
    const int dh = std::max(1, int(sh * scale));
    left += (cellWidth - dw) / 2;
    top += (cellHeight - dh) / 2;
    const auto& rgba = picture.rgba();
    for (int y = 0; y < dh; ++y) {
        // Each range ends where the next begins, so no source row is skipped or counted twice when
        // shrinking: 5 rows onto 2 give 0-1 and 2-4. The max keeps a range from being empty, and
        // so the divisor below from being zero.
        const int y0 = y * sh / dh;
        const int y1 = std::max(y0 + 1, (y + 1) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            const int x0 = x * sw / dw;
            const int x1 = std::max(x0 + 1, (x + 1) * sw / dw);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::size_t at =
                        (std::size_t(sy) * std::size_t(sw) + std::size_t(sx)) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += rgba[at + std::size_t(c)];
                }
            }
            const unsigned count = unsigned((y1 - y0) * (x1 - x0));
            const std::size_t out =
                (std::size_t(top + y) * std::size_t(sheet.width) + std::size_t(left + x)) * 4;
            // The average replaces the background, alpha included, without blending; transparent
            // parts of a picture stay transparent in the sheet.
            for (int c = 0; c < 4; ++c)
                sheet.pixels[out + std::size_t(c)] = std::uint8_t(sum[c] / count);
        }
    }
}

// The first path is the output and the rest are pictures, with options allowed anywhere between.
// The sheet size is checked before its pixels are allocated, and the file is written only after
// every picture has been drawn, so an unreadable picture leaves the target untouched.
int montageCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    int columns = 4;
    std::pair<int, int> cell{195, 422};
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--columns" || arg == "--cell") {
            if (i + 1 >= args.size()) return usageError(err, arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--cell") {
                auto size = parsePixelSize(value);
                if (!size) return usageError(err, "--cell takes WxH, each 1 to 8192: " + value);
                cell = *size;
            } else {
                // Borrows the size parser by adding a second side: "6" is read as "6x1", while
                // "6x2" becomes "6x2x1" and is refused.
                auto size = parsePixelSize(value + "x1");
                if (!size || size->first > 64) return usageError(err, "--columns takes 1 to 64");
                columns = size->first;
            }
        } else if (arg.starts_with("--")) {
            return usageError(err, "unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() < 2) return usageError(err, "montage takes OUT and at least one picture");
    const std::string target = paths.front();
    paths.erase(paths.begin());

    const std::int64_t count = std::int64_t(paths.size());
    // Rounds up, so 10 pictures in 4 columns take 3 rows.
    const std::int64_t rows = (count + columns - 1) / columns;
    // Fewer pictures than columns make a narrower sheet: two at the defaults need 2 * 195 + 3 * 8
    // = 414 pixels across.
    const std::int64_t used = std::min<std::int64_t>(columns, count);
    const std::int64_t width = used * cell.first + (used + 1) * kGap;
    const std::int64_t height = rows * cell.second + (rows + 1) * kGap;
    // Columns and cell are each bounded; the sheet they make together must be too.
    if (width > kMaxSheetSide || height > kMaxSheetSide || width * height > kMaxSheetPixels) {
        return usageError(err, "the sheet would be " + std::to_string(width) + "x" +
                                   std::to_string(height) + " pixels; at most " +
                                   std::to_string(kMaxSheetSide) + " a side and " +
                                   std::to_string(kMaxSheetPixels) + " in all");
    }
    scene::Image sheet;
    sheet.width = int(width);
    sheet.height = int(height);
    sheet.pixels.resize(std::size_t(sheet.width) * std::size_t(sheet.height) * 4);
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i)
        sheet.pixels[i] = kBackground[i % 4];

    for (int i = 0; i < int(count); ++i) {
        auto picture = readPicture(paths[std::size_t(i)]);
        if (!picture) {
            err << "calc-cli: cannot read " << paths[std::size_t(i)] << "\n";
            return 1;
        }
        // Fills row by row. At the defaults, index 5 is column 1 of row 1, at left 8 + 203 = 211
        // and top 8 + 430 = 438.
        const int left = kGap + (i % columns) * (cell.first + kGap);
        const int top = kGap + (i / columns) * (cell.second + kGap);
        drawInto(sheet, *picture, left, top, cell.first, cell.second);
    }
    if (!render::writePng(target, sheet)) {
        err << "calc-cli: cannot write " << target << "\n";
        return 1;
    }
    out << "wrote " << target << " (" << sheet.width << "x" << sheet.height << ")\n";
    return 0;
}

}  // namespace

// extern gives this const external linkage, which a const at namespace scope lacks by default, so
// other source files can refer to it.
extern const CliCommand kMontageCommand{
    "montage",
    "  montage OUT PICTURE... [--columns N] [--cell WxH]\n"
    "                                  PNG pictures in a grid (default 4 columns of 195x422\n"
    "                                  pixels), each shrunk into its cell; a contact sheet\n",
    montageCommand};

}  // namespace calc::cli
