/*
 * Computes the value of a node with one child: the child's own value, its square root or a
 * percentage of it. Setting or replacing the child links it to this node first and then reports
 * through valueChanged(). evaluate() returns the kept value if there is one; otherwise it reads
 * the child and, for a percentage, may also read the parent's left operand.
 */
#include "app/engine/UnaryNode.h"

#include <cmath>

#include "app/engine/BinaryNode.h"
#include "platform/core/Log.h"

namespace calc {

UnaryNodePtr UnaryNode::make(Operator op) {
    return std::make_shared<UnaryNode>(core::Passkey<UnaryNode>{}, op);
}

void UnaryNode::setFirstChild(const NodePtr& child) {
    if (child_) child_->setParent(nullptr);
    child_ = child;
    if (child) child->setParent(shared_from_this());
    valueChanged();
}

bool UnaryNode::valueDependsOnParent() const {
    return op() == Operator::percentage;
}

double UnaryNode::evaluate() const {
    if (auto kept = keptValue()) return *kept;
    // Without a child the operand counts as 0.
    double v = child_ ? child_->evaluate() : 0.0;
    // Kept only when what it read was, that is when nothing below logged a failure.
    bool keeps = !child_ || child_->keptValue();
    double value = 0.0;
    switch (op()) {
        case Operator::group: value = v; break;
        case Operator::sqrt: value = std::sqrt(v); break;
        case Operator::percentage: {
            value = v / 100.0;
            auto parent = asBinary(this->parent());
            // Only a right operand takes the left one as its base: in 200 + 10%, v is 10 and base
            // is 200, giving 20. A percentage standing on the left must not enter here, because
            // evaluating left() would call this method again without end.
            if (parent && (parent->op() == Operator::add || parent->op() == Operator::subtract) &&
                parent->left().get() != this) {
                double base = parent->left() ? parent->left()->evaluate() : 0.0;
                keeps = keeps && (!parent->left() || parent->left()->keptValue());
                value = v * (base / 100.0);
            }
            break;
        }
        default: core::fatal("unsupported unary operator");
    }
    if (keeps) keepValue(value);
    return value;
}

void UnaryNode::replaceChild(const NodePtr& oldChild, const NodePtr& newChild) {
    if (child_ != oldChild) return;
    child_ = newChild;
    if (newChild) newChild->setParent(shared_from_this());
    valueChanged();
}

}  // namespace calc
