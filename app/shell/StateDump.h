#pragma once

// What the running app shows, as JSON for scripted checks: the readout tape item by item, the
// row of 3D characters and the out-of-range message. It only reads the views it is given.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace calc {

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

}  // namespace calc
