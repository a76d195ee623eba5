#include "app/engine/BinaryNode.h"

#include "app/AppLog.h"

namespace calc {

BinaryNodePtr BinaryNode::make(Operator op) {
    return std::make_shared<BinaryNode>(core::Passkey<BinaryNode>{}, op);
}

void BinaryNode::setFirstChild(const NodePtr& child) {
    if (left_) left_->setParent(nullptr);
    left_ = child;
    if (child) child->setParent(shared_from_this());
}

void BinaryNode::setLastChild(const NodePtr& child) {
    if (!left_) {
        left_ = child;
        if (child) child->setParent(shared_from_this());
        return;
    }
    if (right_) right_->setParent(nullptr);
    right_ = child;
    if (child) child->setParent(shared_from_this());
}

double BinaryNode::evaluate() const {
    double l = left_ ? left_->evaluate() : 0.0;
    switch (op()) {
        case Operator::add: return l + (right_ ? right_->evaluate() : 0.0);
        case Operator::subtract: return l - (right_ ? right_->evaluate() : 0.0);
        case Operator::divide: return l / (right_ ? right_->evaluate() : 1.0);
        case Operator::multiply: return l * (right_ ? right_->evaluate() : 1.0);
        default: applog::general().notice("INVALID OPERATOR IN EVALUATE"); return 0.0;
    }
}

void BinaryNode::replaceChild(const NodePtr& oldChild, const NodePtr& newChild) {
    if (left_ == oldChild) {
        left_ = newChild;
    } else if (right_ == oldChild) {
        right_ = newChild;
    } else {
        return;
    }
    if (newChild) newChild->setParent(shared_from_this());
}

}  // namespace calc
