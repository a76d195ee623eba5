/*
 * Builds the fixed list of pictures and works out the file path of each one. Small helpers wrap a
 * drawing function in a PictureSpec with its bundle and its size in points; nothing is drawn yet,
 * because the drawing sits in the spec's render function and runs when a caller passes it a font
 * and a scale. makeCatalog() calls the helpers, and pictureCatalog() keeps the result. White
 * shapes and characters leave through toTemplate(), full-colour pictures through toImage(), and
 * the noise texture bypasses the canvas.
 */
#include "tools/gen-pictures/PictureCatalog.h"

#include "tools/assetgen/Canvas.h"
#include "tools/gen-pictures/Icons.h"
#include "tools/gen-pictures/Illustrations.h"
#include "tools/gen-pictures/KeyGlyphs.h"
#include "tools/gen-pictures/MakerPictures.h"
#include "tools/gen-pictures/PerlinNoise.h"

namespace assetgen::pictures {
namespace {

// A spec built with this list is rendered once per entry, giving a 2x and a 3x file.
const std::vector<int> kRetina = {2, 3};
const Color kWhite{1, 1, 1, 1};

// Keypad keys: a square of about one key cell; the app scales it to fit the cell, so every key
// shares the canvas and the digits' baseline. Symbols are as wide as 0.8 cap heights and as
// thick as the font's stems.
constexpr double kKeySize = 80;
constexpr double kKeyCapHeight = 28;
// 40 + 14 = 54: with y growing downwards, a capital 28 points high spans 26 to 54, centred on the
// middle of the key at 40.
constexpr double kKeyBaseline = kKeySize / 2 + kKeyCapHeight / 2;
constexpr Vec2 kKeyCenter{kKeySize / 2, kKeySize / 2};
constexpr double kKeySymbolSize = kKeyCapHeight * 0.8;

// Readout operator glyphs: 20 x 20 points beside 48-point numbers.
constexpr double kReadoutSize = 20;
constexpr double kReadoutSymbolSize = 13;
constexpr double kReadoutStroke = 2.6;

constexpr double kIconSize = 32;

using SymbolShape = Shape (*)(Vec2, double, double);

PictureSpec templateShape(std::string name, PictureBundle bundle, double width, double height,
                          std::function<Shape()> shape) {
    // The lambda copies the size and the shape function, since the spec outlives this call. Shapes
    // are measured in points and only the canvas is told the scale, so one shape function serves
    // both scales.
    return {std::move(name), bundle, width, height, kRetina, [=](const Font&, int scale) {
                Canvas canvas(width, height, scale);
                canvas.fill(shape(), kWhite);
                return canvas.toTemplate();
            }};
}

PictureSpec keyText(std::string name, std::string text) {
    return {std::move(name),
            PictureBundle::app,
            kKeySize,
            kKeySize,
            kRetina,
            [=](const Font& font, int scale) {
                Canvas canvas(kKeySize, kKeySize, scale);
                // The font draws in pixels, unlike the shapes, so each key measure is multiplied
                // by the scale. At scale 3 that makes a cap height of 84, a centre x of 120 and a
                // baseline of 162.
                canvas.fillMask(font.render(text, canvas.pixelWidth(), canvas.pixelHeight(),
                                            {kKeyCapHeight * scale, kKeyCenter.x * scale,
                                             kKeyBaseline * scale}),
                                kWhite);
                return canvas.toTemplate();
            }};
}

PictureSpec keySymbol(std::string name, SymbolShape symbol) {
    return {std::move(name),
            PictureBundle::app,
            kKeySize,
            kKeySize,
            kRetina,
            [=](const Font& font, int scale) {
                Canvas canvas(kKeySize, kKeySize, scale);
                // The stem is measured at the pixel size the digits are rendered at, then divided
                // by the scale because the symbol is drawn in points. Without the division the
                // stroke would be two or three times too thick.
                const double stroke = font.stemWidth(kKeyCapHeight * scale) / scale;
                canvas.fill(symbol(kKeyCenter, kKeySymbolSize, stroke), kWhite);
                return canvas.toTemplate();
            }};
}

PictureSpec readoutSymbol(std::string name, SymbolShape symbol) {
    const Vec2 center{kReadoutSize / 2, kReadoutSize / 2};
    return templateShape(std::move(name), PictureBundle::app, kReadoutSize, kReadoutSize,
                         [=] { return symbol(center, kReadoutSymbolSize, kReadoutStroke); });
}

// The shape function is given no size, so it has to draw for the 32-point canvas by itself.
PictureSpec icon(std::string name, PictureBundle bundle, Shape (*shape)()) {
    return templateShape(std::move(name), bundle, kIconSize, kIconSize, shape);
}

// draw paints straight onto the canvas instead of returning one shape, which leaves it free to use
// several colours and layers.
PictureSpec illustration(std::string name, PictureBundle bundle, double width, double height,
                         void (*draw)(Canvas&)) {
    return {std::move(name), bundle, width, height, kRetina, [=](const Font&, int scale) {
                Canvas canvas(width, height, scale);
                draw(canvas);
                return withoutAlpha(canvas.toImage());  // every illustration paints its background
            }};
}

// A full-colour picture that keeps its transparency (an app icon's rounded corners).
PictureSpec appIcon(std::string key, void (*draw)(Canvas&)) {
    return {"app-icon-" + key, PictureBundle::framework, kAppIconSize, kAppIconSize, kRetina,
            [=](const Font&, int scale) {
                Canvas canvas(kAppIconSize, kAppIconSize, scale);
                draw(canvas);
                return canvas.toImage();
            }};
}

// The order here is the order of rendering and writing. A name must be unique within its bundle,
// because the path is made from bundle, name and scale alone, and a second picture of that name
// would go to the same file.
std::vector<PictureSpec> makeCatalog() {
    const auto app = PictureBundle::app;
    const auto framework = PictureBundle::framework;
    std::vector<PictureSpec> c;
    // The language guarantees that '0' to '9' are consecutive, so this yields button-0 to
    // button-9.
    for (char digit = '0'; digit <= '9'; ++digit) {
        c.push_back(keyText(std::string("button-") + digit, std::string(1, digit)));
    }
    c.push_back(keyText("button-period", "."));
    c.push_back(keyText("button-comma", ","));
    c.push_back(keyText("button-percentage", "%"));
    c.push_back(keyText("button-clear", "C"));
    c.push_back(keySymbol("button-add", plusSymbol));
    c.push_back(keySymbol("button-subtract", minusSymbol));
    c.push_back(keySymbol("button-multiply", multiplySymbol));
    c.push_back(keySymbol("button-divide", divideSymbol));
    c.push_back(keySymbol("button-equals", equalsSymbol));
    c.push_back(keySymbol("button-negative", negateSymbol));
    c.push_back(keySymbol("button-delete", deleteSymbol));

    // The keypad's symbol functions again, but with a fixed stroke, so these do not depend on the
    // font.
    c.push_back(readoutSymbol("readout-add", plusSymbol));
    c.push_back(readoutSymbol("readout-subtract", minusSymbol));
    c.push_back(readoutSymbol("readout-multiply", multiplySymbol));
    c.push_back(readoutSymbol("readout-divide", divideSymbol));
    c.push_back(readoutSymbol("readout-equals", equalsSymbol));

    c.push_back(icon("menu-icon-sound", app, soundIcon));
    c.push_back(illustration("message-bricks", app, kNoticeWidth, kNoticeHeight, drawBricksNotice));
    c.push_back(illustration("Tuffet-Launch", app, kLaunchWidth, kLaunchHeight, drawLaunch));
    // Font and scale are ignored. 1024 is 4 * 256, which meets tileableNoise()'s need for a
    // multiple of 256, and the constant seed keeps the texture the same on each run.
    c.push_back({"noise-perlin-1024", app, 1024, 1024, {1}, [](const Font&, int) {
                     return tileableNoise(1024, 0x5045524C494E);
                 }});

    c.push_back(icon("menu-icon-guide", framework, guideIcon));
    c.push_back(icon("menu-icon-support", framework, supportIcon));
    c.push_back(icon("menu-icon-rating", framework, ratingIcon));
    c.push_back(icon("menu-icon-shop", framework, shopIcon));
    c.push_back(icon("menu-icon-email", framework, emailIcon));
    c.push_back(icon("menu-icon-terms", framework, termsIcon));
    c.push_back(icon("menu-icon-website", framework, websiteIcon));
    c.push_back(icon("icon-close", framework, closeIcon));
    c.push_back(templateShape("button-menu", framework, 40, 40, menuButtonIcon));
    // Stretchable pictures: the caps (12 and 20 points) plus a few points of straight middle.
    c.push_back(templateShape("badge-yellow", framework, 28, 20, [] { return capsule(28, 20); }));
    // The size is given twice, to the canvas and to the shape, and the two must agree. Corners of
    // 20 points on both sides leave 48 - 40 = 8 points of straight middle to stretch.
    c.push_back(templateShape("buttonPrimaryRound54", framework, 48, 54,
                              [] { return filledRoundedRect(48, 54, 20); }));
    c.push_back(templateShape("menu-skin-highlight", framework, 84, 84,
                              [] { return highlightRing(84, 22, 3); }));
    c.push_back(
        illustration("message-lumioapp", framework, kNoticeWidth, kNoticeHeight, drawLumioNotice));
    c.push_back(appIcon("lumio", drawLumioIcon));
    c.push_back(appIcon("tallyo", drawTallyoIcon));
    c.push_back(appIcon("metrano", drawMetranoIcon));
    c.push_back(appIcon("dicey", drawDiceyIcon));
    c.push_back(appIcon("plumb", drawPlumbIcon));
    c.push_back(appIcon("hourly", drawHourlyIcon));
    c.push_back(templateShape("maker-logo", framework, kLogoSize, kLogoSize, makerLogo));
    return c;
}

}  // namespace

const std::vector<PictureSpec>& pictureCatalog() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The first call has to come after kRetina is constructed, which holds for calls made from
    // main() on.
    static const std::vector<PictureSpec> kCatalog = makeCatalog();
    return kCatalog;
}

std::string pictureFileName(std::string_view name, int scale) {
    std::string file(name);
    if (scale != 1) file += "@" + std::to_string(scale) + "x";
    return file + ".png";
}

std::filesystem::path picturePath(const PictureSpec& spec, int scale) {
    // Whatever is not app goes to the framework's folder, so a new bundle value needs its own case
    // here.
    std::filesystem::path folder(spec.bundle == PictureBundle::app ? kAppPictureFolder
                                                                   : kFrameworkPictureFolder);
    return folder / pictureFileName(spec.name, scale);
}

}  // namespace assetgen::pictures
