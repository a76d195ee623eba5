#pragma once

// What the primary view needs from the readout tape above the stage: the item operations it
// forwards from the calculator's callbacks, the tap hint, and the tap callback that turns a
// tapped item into an edit request. The tape itself (ReadoutView) lives with the keypad and
// implements this; the primary view creates one per expression through a ReadoutFactory, so
// this folder does not depend on the keypad's.

#include <functional>
#include <memory>
#include <string>

#include "app/display/Theme.h"
#include "app/engine/Calculator.h"
#include "platform/ui/View.h"

namespace calc {

class Readout : public ui::View {
public:
    // An item was tapped (with its node, if it has one); the owner asks the calculator to edit
    // that node.
    std::function<void(const NodePtr&)> onTap;

    // A number item at the end.
    virtual void addNumberItem(const LiteralNodePtr& literal) = 0;
    // An operator item in front of the item of `before` when it has one, else at the end.
    virtual void addOperatorItem(const OpNodePtr& op, const NodePtr& before) = 0;
    // A ")" item for a closed group or square root.
    virtual void addClosingGroup(const UnaryNodePtr& node) = 0;
    // The equals item after a result (once).
    virtual void addEqualsItem(const std::string& resultText) = 0;
    // Removals take the item off at once and lay the rest out again; a node without an item
    // changes nothing.
    virtual void removeItem(const NodePtr& node) = 0;
    virtual void removeClosingGroup(const UnaryNodePtr& node) = 0;
    virtual void removeEqualsItem() = 0;
    // Removes everything, then shows the calculator's current number again.
    virtual void reset() = 0;
    // The pulsing circle that invites a tap on the second-to-last item.
    virtual void setTapHint(bool shown) = 0;

    // Room kept free at the tape's right end for a control drawn over it (the menu button): the
    // line never runs under it, while a short line stays centred on the tape.
    void setTrailingInset(double inset) {
        if (inset == trailingInset_) return;
        trailingInset_ = inset;
        setNeedsLayout();
    }
    double trailingInset() const { return trailingInset_; }

private:
    double trailingInset_ = 0;
};

// Makes the readout of a new expression for the calculator and the shown theme.
using ReadoutFactory =
    std::function<std::shared_ptr<Readout>(Calculator& calculator, const ThemePtr& theme)>;

}  // namespace calc
