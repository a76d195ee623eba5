#pragma once

// What the running app shows, as JSON for scripted checks: the readout tape item by item, the
// row of 3D characters and the out-of-range message, the stage (its turn, the row's fit and
// where each character stands on the screen), the keypad's separator key, the intro's words and
// any character no font draws. It only reads the
// views and nodes it is given; the numbers are theirs, not worked out again here.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ui {
class View;
}  // namespace ui

namespace calc {

class KeypadView;
class LaunchSequenceView;
class PrimaryView;
class Readout;

// The items in reading order: a number's shown text, a binary operator as "+", "-", "*" or
// "/", the texts "(", "√(", "%" and ")" as shown, and "=" for the equals item. Empty without a
// readout tape.
nlohmann::json readoutItems(const Readout* readout);
// The text the current row of 3D characters shows; empty without one.
std::string rowText(const PrimaryView& primaryView);
// The out-of-range message while it is shown, else empty.
std::string outOfRangeText(const PrimaryView& primaryView);

// The stage as drawn now:
//   "readoutVisible"  the readout tape is in the view, not hidden and not transparent;
//   "camera"          {"xAngleDegrees", "yAngleDegrees"}: the rotating content's turn (null
//                     without one);
//   "maxWidth"        the current group's room for a row (null without a group);
//   "rowWidth", "rowScale"  the current row's width in its own units and its drawn scale (null
//                     without a row), so rowWidth × rowScale is its width on the stage;
//   "characters"      the row left to right: {"text", "model" (the shown model's node name),
//                     "animationKeys" (on the character's model), "screenFrame" {"x", "y",
//                     "width", "height"} (its bounds projected to window points)}.
nlohmann::json stageState(const PrimaryView& primaryView);
// {"separatorPicture": the picture name of the decimal separator key}; null without a keypad.
nlohmann::json keypadState(const KeypadView* keypad);
// The first-run intro's words: {"text", "tapTo", "start" (the labels' texts), "fontSize" (the
// intro text's), "lines" (its number of lines), "clipped" (a label's text is cut short, wider
// than the label or the label reaches outside the window)}.
nlohmann::json introState(const LaunchSequenceView& intro);
// The characters of visible labels below root that no font drawing them has a glyph for, each
// once, as a text; empty when everything is drawn.
std::string missingGlyphs(const ui::View& root);

}  // namespace calc
