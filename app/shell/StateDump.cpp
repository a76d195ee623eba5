#include "app/shell/StateDump.h"

#include "app/display/PrimaryView.h"
#include "app/engine/Node.h"
#include "app/keypad/ReadoutView.h"

namespace calc {
namespace {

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

}  // namespace

nlohmann::json readoutItems(const Readout* readout) {
    nlohmann::json items = nlohmann::json::array();
    const auto* tape = dynamic_cast<const ReadoutView*>(readout);
    if (!tape) return items;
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

std::string outOfRangeText(const PrimaryView& primaryView) {
    const auto& label = primaryView.outOfRangeLabel();
    if (!label || label->alpha() <= 0) return {};
    return label->text();
}

}  // namespace calc
