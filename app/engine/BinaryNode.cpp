/*
 * Holds an operator with its two operands and computes their value on demand. The setters and
 * replaceChild keep the parent links in step and call valueChanged, since evaluate answers from a
 * kept value while there is one.
 */
#include "app/engine/BinaryNode.h"

#include "app/AppLog.h"

namespace calc {

// Nodes must be owned by a shared_ptr, because the setters hand shared_from_this to their
// children.
BinaryNodePtr BinaryNode::make(Operator op) {
    return std::make_shared<BinaryNode>(core::Passkey<BinaryNode>{}, op);
}

BinaryNode::~BinaryNode() {
    // A percentage operand that outlives this node has no base any more.
    dropValuesReadingThis();
}

void BinaryNode::setFirstChild(const NodePtr& child) {
    // The old child is released before the new one is linked, so passing the same node again still
    // leaves this node as its parent.
    if (left_) left_->setParent(nullptr);
    left_ = child;
    if (child) child->setParent(shared_from_this());
    valueChanged();
}

void BinaryNode::setLastChild(const NodePtr& child) {
    if (!left_) {
        left_ = child;
        if (child) child->setParent(shared_from_this());
        valueChanged();
        return;
    }
    if (right_) right_->setParent(nullptr);
    right_ = child;
    if (child) child->setParent(shared_from_this());
    valueChanged();
}

double BinaryNode::evaluate() const {
    if (auto kept = keptValue()) return *kept;
    double l = left_ ? left_->evaluate() : 0.0;
    double value = 0.0;
    switch (op()) {
        case Operator::add: value = l + (right_ ? right_->evaluate() : 0.0); break;
        case Operator::subtract: value = l - (right_ ? right_->evaluate() : 0.0); break;
        case Operator::divide: value = l / (right_ ? right_->evaluate() : 1.0); break;
        case Operator::multiply: value = l * (right_ ? right_->evaluate() : 1.0); break;
        // Returns without keeping the 0, so each evaluation logs again.
        default: applog::general().notice("INVALID OPERATOR IN EVALUATE"); return 0.0;
    }
    // Kept only when both operands were, that is when nothing below logged a failure.
    if ((!left_ || left_->keptValue()) && (!right_ || right_->keptValue())) keepValue(value);
    return value;
}

// The old child's parent is left untouched, so a caller that has already hung oldChild below
// newChild keeps that link.
void BinaryNode::replaceChild(const NodePtr& oldChild, const NodePtr& newChild) {
    if (left_ == oldChild) {
        left_ = newChild;
    } else if (right_ == oldChild) {
        right_ = newChild;
    } else {
        return;
    }
    if (newChild) newChild->setParent(shared_from_this());
    valueChanged();
}

void BinaryNode::dropValuesReadingThis() const {
    if (right_ && right_->valueDependsOnParent()) dropKeptValue(*right_);
}

}  // namespace calc
