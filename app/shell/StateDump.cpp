/*
 * Reads the live views and scene nodes and turns what they show into JSON values and strings.
 * stageState gathers the stage through the small helpers above it, down to one projected frame per
 * character, while readoutItems and rowText give the same calculation as text. introState and
 * missingGlyphs look at labels instead: they lay the text out again or ask the fonts for glyphs,
 * to find words that are cut or cannot be drawn. Nothing is kept between calls, and a missing view
 * or node gives null, an empty string or an empty array.
 */
#include "app/shell/StateDump.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include <nlohmann/json.hpp>

#include "app/display/PrimaryView.h"
#include "app/engine/Node.h"
#include "app/keypad/KeypadView.h"
#include "app/keypad/ReadoutView.h"
#include "app/shell/LaunchSequenceView.h"
#include "platform/core/Utf8.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Window.h"
#include "platform/video/VideoPlayer.h"

namespace calc {
namespace {

// The four basic operators are named from the node, so multiply gives "*" whatever sign its label
// draws. Any other binary operator leaves the switch and, like numbers and the remaining items,
// gives its label's text, or an empty string without a label.
std::string itemText(const DisplayItem& item) {
    if (OpNodePtr op = asOpNode(item.node()); op && isBinary(op->op())) {
        switch (op->op()) {
            case Operator::add: return "+";
            case Operator::subtract: return "-";
            case Operator::multiply: return "*";
            case Operator::divide: return "/";
            default: break;
        }
    }
    return item.lbl() ? item.lbl()->text() : std::string();
}

double degrees(float radians) {
    return static_cast<double>(radians) * 180.0 / std::numbers::pi;
}

// Being a member of the primary view is not enough: a readout taken out of the view tree has no
// superview and counts as not visible. An alpha up to 0.01 counts as transparent.
bool isReadoutVisible(const PrimaryView& primaryView) {
    const auto& readout = primaryView.readout();
    return readout && readout->superview() && !readout->isHidden() && readout->alpha() > 0.01;
}

nlohmann::json camera(const PrimaryView& primaryView) {
    const scene::NodePtr& content = primaryView.rotatingContent();
    if (!content) return nullptr;
    // The angles come from the presentation, not from the node's own values, so a turn still being
    // animated is reported as it stands. They are radians until degrees converts them: pi / 2
    // becomes 90.
    const glm::vec3 angles = content->presentation().eulerAngles();
    return {{"xAngleDegrees", degrees(angles.x)}, {"yAngleDegrees", degrees(angles.y)}};
}

nlohmann::json frameJson(const ui::Rect& frame) {
    return {{"x", frame.minX()},
            {"y", frame.minY()},
            {"width", frame.width()},
            {"height", frame.height()}};
}

// The model's bounds as drawn, projected through the stage's camera into window points.
nlohmann::json screenFrame(const PrimaryView& primaryView, const scene::Node& model) {
    const scene::BoundingBox box = model.boundingBox();
    if (box.isEmpty) return nullptr;
    const glm::mat4 world = model.presentationWorldTransform();
    // The range starts inside out, minimum at plus infinity and maximum at minus infinity, so the
    // first corner replaces all four values.
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    // Each bit of corner picks the low or high side of one axis: 5 is binary 101, so it takes max
    // x, min y and max z. All eight are needed, because after rotation and projection any of them
    // can be the outermost on the screen.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local{(corner & 1) ? box.max.x : box.min.x,
                              (corner & 2) ? box.max.y : box.min.y,
                              (corner & 4) ? box.max.z : box.min.z};
        // The fourth component is 1 so that the world matrix's translation applies to the point as
        // well as its rotation and scale.
        const glm::vec3 onScreen = primaryView.projectPoint(glm::vec3(world * glm::vec4(local, 1)));
        minX = std::min(minX, static_cast<double>(onScreen.x));
        maxX = std::max(maxX, static_cast<double>(onScreen.x));
        minY = std::min(minY, static_cast<double>(onScreen.y));
        maxY = std::max(maxY, static_cast<double>(onScreen.y));
    }
    // The projected points are in the primary view's coordinates; converting to a null view gives
    // window coordinates.
    return frameJson(primaryView.convert(ui::Rect(minX, minY, maxX - minX, maxY - minY), nullptr));
}

// The part of the readout's line that shows (the line cut to the tape), in window points.
nlohmann::json readoutLineFrame(const PrimaryView& primaryView) {
    // The cast gives null both for no readout and for a readout of another kind, so one test
    // covers the two.
    const auto* tape = dynamic_cast<const ReadoutView*>(primaryView.readout().get());
    if (!tape || !isReadoutVisible(primaryView)) return nullptr;
    // Frame and bounds are both in the tape's coordinates, so they can be intersected directly. A
    // line from -50 to 300 in a tape 200 wide is reported as 0 to 200; one scrolled out entirely
    // gives null.
    const ui::Rect line = tape->stack()->frame().intersection(tape->bounds());
    if (line.isEmpty()) return nullptr;
    return frameJson(tape->convert(line, nullptr));
}

nlohmann::json characters(const PrimaryView& primaryView, const Char3DSequence& row) {
    nlohmann::json out = nlohmann::json::array();
    for (const Char3DPtr& character : row.chars()) {
        nlohmann::json entry;
        entry["text"] = character->value();
        const CharacterModelPtr& model = character->node();
        // A character without a model still gets an entry, with an empty name, no keys and a null
        // frame, so entries stay in step with the row's characters.
        entry["model"] = model && model->unitNode() ? model->unitNode()->name() : "";
        entry["animationKeys"] = model ? model->animationKeys() : std::vector<std::string>{};
        entry["screenFrame"] = model ? screenFrame(primaryView, *model) : nullptr;
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace

nlohmann::json readoutItems(const Readout* readout) {
    nlohmann::json items = nlohmann::json::array();
    const auto* tape = dynamic_cast<const ReadoutView*>(readout);
    if (!tape) return items;
    // Views of other types in the stack are skipped, so the array can be shorter than the list of
    // arranged subviews.
    for (const auto& view : tape->stack()->arrangedSubviews()) {
        if (const auto* item = dynamic_cast<const DisplayItem*>(view.get())) {
            items.push_back(itemText(*item));
        } else if (const auto* closing = dynamic_cast<const DisplayClosingGroup*>(view.get())) {
            items.push_back(closing->lbl() ? closing->lbl()->text() : ")");
        } else if (dynamic_cast<const DisplayItemEquals*>(view.get())) {
            items.push_back("=");
        }
    }
    return items;
}

std::string rowText(const PrimaryView& primaryView) {
    const auto& group = primaryView.group();
    if (!group || !group->charSequence()) return {};
    return group->charSequence()->renderedValue();
}

nlohmann::json stageState(const PrimaryView& primaryView) {
    nlohmann::json stage;
    stage["readoutVisible"] = isReadoutVisible(primaryView);
    stage["readoutFrame"] = readoutLineFrame(primaryView);
    stage["camera"] = camera(primaryView);
    const PrimaryGroupPtr& group = primaryView.group();
    // Both branches are wrapped as JSON because a number and nullptr have no common type for the
    // conditional.
    stage["maxWidth"] = group ? nlohmann::json(group->maxWidth()) : nlohmann::json(nullptr);
    // Borrowed from the group, which keeps the row alive; the pointer must not be kept beyond this
    // call.
    const Char3DSequence* row = group ? group->charSequence().get() : nullptr;
    stage["rowWidth"] = row ? nlohmann::json(row->totalWidth()) : nlohmann::json(nullptr);
    stage["rowScale"] = row ? nlohmann::json(row->presentation().scale.x) : nlohmann::json(nullptr);
    stage["characters"] = row ? characters(primaryView, *row) : nlohmann::json::array();
    return stage;
}

nlohmann::json keypadState(const KeypadView* keypad) {
    if (!keypad) return nullptr;
    // Stays null when no separator key has a picture, so the result is then an object holding
    // null, unlike the plain null for no keypad.
    nlohmann::json separator = nullptr;
    for (const auto& button : keypad->buttons()) {
        if (button->action() != KeypadAction::decimalSeparator) continue;
        const auto& image = button->imageView() ? button->imageView()->image() : nullptr;
        if (image) separator = image->name();
    }
    return {{"separatorPicture", separator}};
}

std::string outOfRangeText(const PrimaryView& primaryView) {
    const auto& label = primaryView.outOfRangeLabel();
    // Any alpha above zero counts as shown here, a lower limit than the 0.01 used for the readout.
    if (!label || label->alpha() <= 0) return {};
    return label->text();
}

namespace {

constexpr double kClipTolerance = 0.5;

// Repeats the layout with the label's own width, line limit and break mode, so truncation is
// judged under the limits the label has. A label outside a window skips the edge test, which
// covers the left and right sides only.
bool isClipped(const ui::Label& label) {
    const ui::Rect frame = label.frame();
    ui::TextLayoutOptions options;
    options.maxWidth = frame.width();
    options.numberOfLines = label.numberOfLines();
    options.lineBreakMode = label.lineBreakMode();
    const ui::TextLayout layout = ui::layoutText(label.attributedText(), options);
    const ui::Window* window = label.window();
    const ui::Rect inWindow = label.convert(label.bounds(), nullptr);
    const bool outside = window && (inWindow.minX() < -kClipTolerance ||
                                    inWindow.maxX() > window->bounds().maxX() + kClipTolerance);
    return layout.isTruncated || layout.size.width > frame.width() + kClipTolerance || outside;
}

bool isDrawnBy(char32_t c, const ui::Font& font) {
    // Glyph index 0 is the font's missing-glyph entry, so only another index means the face has
    // the character. The fallbacks are asked after the main face.
    if (font.face() && font.face()->glyphIndex(c) != 0) return true;
    for (const auto& face : font.fallbacks()) {
        if (face->glyphIndex(c) != 0) return true;
    }
    return false;
}

void collectMissing(const ui::View& view, std::u32string& missing) {
    // Returning here also skips the subviews, since a hidden or transparent view hides everything
    // inside it.
    if (view.isHidden() || view.alpha() <= 0.01) return;
    if (const auto* label = dynamic_cast<const ui::Label*>(&view)) {
        for (const auto& run : label->attributedText().runs) {
            for (char32_t c : ui::decodeUtf8(run.text)) {
                // Space, line feed, no-break space and zero-width space leave no mark, so a font
                // without them loses nothing visible.
                if (c == U' ' || c == U'\n' || c == 0x00A0 || c == 0x200B) continue;
                // Each run is tested with its own font, so a character drawn in one run is still
                // listed if another run's font lacks it.
                if (missing.find(c) == std::u32string::npos && !isDrawnBy(c, run.attributes.font))
                    missing += c;
            }
        }
    }
    for (const auto& subview : view.subviews())
        collectMissing(*subview, missing);
}

}  // namespace

nlohmann::json introState(const LaunchSequenceView& intro) {
    nlohmann::json state;
    const auto& texts = intro.introTexts();
    const ui::Label* text = texts.empty() ? nullptr : texts.front().get();
    state["text"] = text ? text->text() : "";
    state["tapTo"] = intro.tapToLbl() ? intro.tapToLbl()->text() : "";
    state["start"] = intro.startLbl() ? intro.startLbl()->text() : "";
    const bool hasRun = text && !text->attributedText().runs.empty();
    // The size is that of the first run; text without runs gives 0.
    state["fontSize"] =
        hasRun ? text->attributedText().runs.front().attributes.font.pointSize() : 0.0;
    int lines = 0;
    if (text) {
        ui::TextLayoutOptions options;
        // Only the width is set, not the label's line limit as in isClipped, so this count does
        // not take numberOfLines into account.
        options.maxWidth = text->frame().width();
        lines = static_cast<int>(ui::layoutText(text->attributedText(), options).lines.size());
    }
    state["lines"] = lines;
    bool clipped = false;
    const ui::Label* words[] = {text, intro.tapToLbl().get(), intro.startLbl().get()};
    for (const ui::Label* label : words) {
        if (label && isClipped(*label)) clipped = true;
    }
    state["clipped"] = clipped;
    // The intro video while it is on: where it is, so a run can tell that it plays.
    if (const auto& player = intro.player()) {
        state["video"] = {{"playing", player->isPlaying()},
                          {"time", player->currentTime()},
                          {"duration", player->duration()},
                          {"hasPicture", player->currentFrame() != nullptr}};
    } else {
        state["video"] = nullptr;
    }
    return state;
}

std::string missingGlyphs(const ui::View& root) {
    // Collected as whole code points, so the search for duplicates compares characters and not
    // UTF-8 bytes; the order is that of first meeting in the view tree.
    std::u32string missing;
    collectMissing(root, missing);
    std::string out;
    for (char32_t c : missing)
        core::appendUtf8(out, c);
    return out;
}

}  // namespace calc
