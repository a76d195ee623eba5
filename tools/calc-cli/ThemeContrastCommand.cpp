// theme-contrast: how well a theme's characters, readout text and keypad glyphs stand out from
// what is behind them, as luminance contrast ratios on the stage the calculator shows at a
// phone's size. It exits with status 1 when a figure is below its minimum, so tests and
// designers can hold every theme to the same bar.

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <unordered_set>

#include "app/display/PrimaryView.h"
#include "app/keypad/KeypadView.h"
#include "platform/core/RunLoop.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/ContrastMeasure.h"
#include "tools/calc-cli/OffscreenRender.h"
#include "tools/calc-cli/ThemeStage.h"

namespace calc::cli {
namespace {

// Lowest acceptable ratios. The text minimum applies to the readout text and the digit keys, the
// glyph minimum to the operator and function keys.
constexpr float kRowMinimum = 3.0f;
constexpr float kTextMinimum = 4.5f;
constexpr float kGlyphMinimum = 3.0f;
// A key's glyph covers about the middle half of its cell.
constexpr double kGlyphFraction = 0.5;

// Leaves only the row in the scene, lit by nothing and glowing white on black, so that a
// picture of it marks the row's pixels.
void keepOnlyRowAsMask(scene::Scene& scene, const scene::NodePtr& row) {
    // Holds the row node itself and everything below it, compared by address.
    std::unordered_set<const scene::Node*> rowNodes{row.get()};
    for (const scene::NodePtr& node : row->childNodes([](const scene::Node&) { return true; }))
        rowNodes.insert(node.get());
    for (const scene::NodePtr& node :
         scene.rootNode()->childNodes([](const scene::Node&) { return true; })) {
        // Lights go from the row's own nodes too, so that emission is what makes the row visible.
        node->light = nullptr;
        if (!rowNodes.contains(node.get())) {
            // The node stays in the tree with its transform, so the row's ancestors still place it
            // where it was.
            node->geometry = nullptr;
            node->particleSystems.clear();
            continue;
        }
        if (!node->geometry) continue;
        // One mask per original material keeps the list's length and order. If row nodes share a
        // geometry, a later pass replaces masks with masks, and a wireframe look carries over.
        std::vector<scene::MaterialPtr> masks;
        for (const scene::MaterialPtr& material : node->geometry->materials()) {
            auto mask = scene::Material::make("mask");
            mask->setBaseColor(scene::Color{0.0f, 0.0f, 0.0f, 1.0f});
            mask->setEmissive(glm::vec3(1.0f));
            mask->setMetallic(0);
            mask->setRoughness(1);
            // A wireframe row shows only its lines.
            if (material->look() == scene::MaterialLook::wireframe)
                mask->setLook(scene::MaterialLook::wireframe);
            masks.push_back(std::move(mask));
        }
        node->geometry->setMaterials(std::move(masks));
    }
    scene.background()->color = scene::Color{0.0f, 0.0f, 0.0f, 1.0f};
    scene.background()->texture = nullptr;
}

// One line of the report. worst names the key with the lowest ratio and stays empty for figures
// that aren't taken over several keys.
struct Figure {
    const char* name;
    float ratio;
    float minimum;
    std::string worst;
};

// Takes three pictures of the same stage: without the row, with it, and the row alone as a mask.
// Row contrast comes from all three, while the readout and key figures compare theme colours with
// the empty picture. The whole report is printed before the exit status is decided.
int themeContrastCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    StageArguments arguments;
    arguments.text = "1234567890";
    if (auto status = readStageArguments(args, arguments, err)) return *status;
    const auto& positional = arguments.positional;
    if (positional.size() != 1) return usageError(err, "theme-contrast takes ID");
    const std::string themeId = positional[0];

    core::ScopedRunLoop loop;
    auto stage = stageTheme(themeId, arguments.text, arguments.width, arguments.height, err);
    if (!stage) return 1;
    scene::Scene& scene = *stage->theme->mainScene();
    // Camera, size and clock reading are the same for each call, so a pixel position means the
    // same place in all three pictures.
    auto render = [&](const render::RenderSettings& settings) {
        return renderOffscreen(scene, *stage->camera, stage->width, stage->renderHeight,
                               loop.loop().now(), settings, themeId, err);
    };
    stage->row->setHidden(true);
    auto empty = render({});
    stage->row->setHidden(false);
    auto full = render({});
    // This strips the scene in place, so it has to follow the two normal pictures.
    keepOnlyRowAsMask(scene, stage->row);
    render::RenderSettings maskSettings;
    maskSettings.environmentIntensity = 0;
    auto mask = render(maskSettings);
    // renderOffscreen has already written a line for each picture that failed.
    if (!empty || !full || !mask) return 1;

    const std::optional<float> row = medianRowContrast(*empty, *full, *mask);
    if (!row) {
        err << "calc-cli: the row of " << themeId << " covers no pixel\n";
        return 1;
    }

    const ThemeColors& colors = stage->theme->colors();
    std::vector<Figure> figures;
    figures.push_back({"row", *row, kRowMinimum, {}});

    // The readout band and the keypad as the calculator lays them out at this size.
    const ui::Rect screen(0, 0, stage->width, stage->renderHeight);
    const ui::Rect readout(PrimaryView::kReadoutInset, PrimaryView::kMinimumReadoutTop,
                           screen.width() - 2 * PrimaryView::kReadoutInset,
                           PrimaryView::kReadoutHeight);
    // Measured on the picture without the row, so the characters don't shift the median.
    const core::Color readoutBackground = medianColor(*empty, readout);
    figures.push_back({"readout text",
                       glyphContrast(colors.color("readoutText").light, readoutBackground),
                       kTextMinimum,
                       {}});

    // The three groups start at 21, the ratio of pure white to pure black, (1 + 0.05) / (0 +
    // 0.05), and drop to the lowest key found.
    Figure digits{"digits", 21, kTextMinimum, {}};
    Figure operators{"operators", 21, kGlyphMinimum, {}};
    Figure functions{"functions", 21, kGlyphMinimum, {}};
    const ui::Rect keypad = KeypadView::frameIn(screen);
    const double keyWidth = keypad.width() / KeypadView::kNumberOfColumns;
    const double keyHeight = keypad.height() / KeypadView::kNumberOfRows;
    const std::vector<KeypadView::Key> keys = KeypadView::layout(".");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeypadView::Key& key = keys[i];
        const double column = double(i % KeypadView::kNumberOfColumns);
        const double row = double(i / KeypadView::kNumberOfColumns);
        // The middle half of the key's cell in each direction: column 2 is sampled from 2.25 to
        // 2.75 key widths. This relies on the layout listing keys row by row.
        const ui::Rect glyph(keypad.minX() + (column + 0.5 * (1 - kGlyphFraction)) * keyWidth,
                             keypad.minY() + (row + 0.5 * (1 - kGlyphFraction)) * keyHeight,
                             keyWidth * kGlyphFraction, keyHeight * kGlyphFraction);
        const float ratio =
            glyphContrast(colors.color(key.element).light, medianColor(*empty, glyph));
        // Percentage has an operator but is counted as a function; equals is recognised by its
        // action when the key has no operator.
        const bool isOperator =
            key.op ? *key.op != Operator::percentage : key.action == KeypadAction::equals;
        Figure& figure = key.digit ? digits : isOperator ? operators : functions;
        // The strict comparison keeps the first key when several tie for the lowest ratio.
        if (ratio < figure.ratio) {
            figure.ratio = ratio;
            figure.worst = KeypadView::accessibilityLabel(key);
        }
    }
    figures.push_back(digits);
    figures.push_back(operators);
    figures.push_back(functions);

    int low = 0;
    out << themeId << "\n" << std::fixed << std::setprecision(2);
    for (const Figure& figure : figures) {
        // setw lasts for one field and is repeated, while precision persists, so it switches to 1
        // for the minimum and back to 2.
        out << "  " << std::left << std::setw(13) << figure.name << std::right << std::setw(6)
            << figure.ratio << "  (at least " << std::setprecision(1) << figure.minimum << ")"
            << std::setprecision(2);
        if (!figure.worst.empty()) out << "  lowest: " << figure.worst;
        // Compares the unrounded ratio, so 2.996 prints as 3.00 and is still marked too low
        // against 3.0.
        if (figure.ratio < figure.minimum) {
            out << "  TOO LOW";
            ++low;
        }
        out << "\n";
    }
    if (low > 0) {
        err << "calc-cli: " << themeId << ": " << low << " below the minimum\n";
        return 1;
    }
    return 0;
}

}  // namespace

extern const CliCommand kThemeContrastCommand{
    "theme-contrast",
    "  theme-contrast ID [--size WxH] [--text TEXT]\n"
    "                                  luminance contrast of a theme's row of characters\n"
    "                                  (default \"1234567890\"), readout text and key glyphs\n"
    "                                  against what is behind them on a 390x844 screen; exits\n"
    "                                  with 1 when one is below its minimum\n",
    themeContrastCommand};

}  // namespace calc::cli
