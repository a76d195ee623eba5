#pragma once

// A calculator wired to readouts as the primary view wires them: a new readout for every new
// expression (showing its first number at once), each calculator change forwarded to the
// matching readout operation, and a tap on an item turned into an edit. Keys are typed as texts
// ("12+3="), and the readout's line is read back as texts ("12", "+", "3", "=").

#include <memory>
#include <string>
#include <vector>

#include "app/engine/Calculator.h"
#include "app/keypad/ReadoutView.h"
#include "tests/app/engine/EngineTestSupport.h"
#include "tests/app/keypad/KeypadTestSupport.h"

namespace calc::test {

// Where the primary view puts its readout in a 390-point-wide window.
inline const ui::Rect kReadoutFrame{20, 24, 350, 50};

class ReadoutFixture : public WindowFixture {
protected:
    ReadoutFixture() {
        calculator.onReset = [this] { newReadout(); };
        calculator.onNewGroup = [this] { newReadout(); };
        calculator.onNumberAdded = [this](const LiteralNodePtr& n) { readout->addNumberItem(n); };
        calculator.onNumberRemoved = [this](const LiteralNodePtr& removed, const LiteralNodePtr&) {
            readout->removeItem(removed);
        };
        calculator.onOperatorAdded = [this](const OpNodePtr& op,
                                            const std::optional<OperatorAnchor>& anchor) {
            readout->addOperatorItem(op, anchor ? anchor->node : nullptr);
        };
        calculator.onOperatorRemoved = [this](const OpNodePtr& op) { readout->removeItem(op); };
        calculator.onGroupClosed = [this](const UnaryNodePtr& g) { readout->addClosingGroup(g); };
        calculator.onGroupCloseDeleted = [this](const UnaryNodePtr& g) {
            readout->removeClosingGroup(g);
        };
        calculator.onEquals = [this] {
            double value = calculator.group().tree->root()->evaluate();
            readout->addEqualsItem(calculator.resultText(value));
        };
        calculator.onEqualsRemoved = [this](const LiteralNodePtr&) { readout->removeEqualsItem(); };
        newReadout();
    }

    // Uses format for the items of readouts made from now on.
    void useFormat(std::unique_ptr<NumberFormat> f) {
        format_ = std::move(f);
        newReadout();
    }

    void newReadout() {
        if (readout) readout->removeFromSuperview();
        readout = ReadoutView::make(calculator, false, theme_, *format_);
        readout->setFrame(kReadoutFrame);
        readout->setClipsToBounds(true);
        window->addSubview(readout);
        readout->onTap = [this](const NodePtr& node) {
            ++edits;
            calculator.edit(node);
        };
        if (auto literal = asLiteral(calculator.group().tree->current())) {
            readout->addNumberItem(literal);
        }
        layout();
    }

    // Keys as calc-cli takes them (tools/calc-cli/KeyScript.h).
    void type(std::string_view keys) {
        test::typeKeys(calculator, keys);
        layout();
    }

    // Each item of the line as text: a number or "(" as shown, a glyph as its sign.
    static std::string itemText(const ui::View& view) {
        if (auto* equals = dynamic_cast<const DisplayItemEquals*>(&view)) {
            return equals->imgEquals()->image()->name() == "readout-equals" ? "=" : "?";
        }
        if (auto* closing = dynamic_cast<const DisplayClosingGroup*>(&view)) {
            return closing->lbl()->text();
        }
        if (auto* item = dynamic_cast<const DisplayItem*>(&view)) {
            if (item->imgOp() && item->imgOp()->superview() == item) {
                const auto& image = item->imgOp()->image();
                if (!image) return "?";
                if (image->name() == "readout-add") return "+";
                if (image->name() == "readout-subtract") return "-";
                if (image->name() == "readout-multiply") return "*";
                if (image->name() == "readout-divide") return "/";
                return "?";
            }
            return item->lbl()->isHidden() ? "?" : item->lbl()->text();
        }
        return "?";
    }
    std::vector<std::string> items() const {
        std::vector<std::string> texts;
        for (const auto& view : readout->stack()->arrangedSubviews())
            texts.push_back(itemText(*view));
        return texts;
    }
    // The item showing text, or null.
    std::shared_ptr<DisplayItem> itemShowing(std::string_view text) const {
        for (const auto& view : readout->stack()->arrangedSubviews()) {
            auto item = std::dynamic_pointer_cast<DisplayItem>(view);
            if (item && itemText(*item) == text) return item;
        }
        return nullptr;
    }

    std::unique_ptr<NumberFormat> format_ = numberFormat("en_US");
    Calculator calculator;
    std::shared_ptr<ReadoutView> readout;
    int edits = 0;
};

}  // namespace calc::test
