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
}

double UnaryNode::evaluate() const {
    double v = child_ ? child_->evaluate() : 0.0;
    switch (op()) {
        case Operator::group: return v;
        case Operator::sqrt: return std::sqrt(v);
        case Operator::percentage: {
            auto parent = asBinary(this->parent());
            if (parent && (parent->op() == Operator::add || parent->op() == Operator::subtract)) {
                if (parent->left().get() == this) return v / 100.0;
                double base = parent->left() ? parent->left()->evaluate() : 0.0;
                return v * (base / 100.0);
            }
            return v / 100.0;
        }
        default: core::fatal("unsupported unary operator");
    }
}

void UnaryNode::replaceChild(const NodePtr& oldChild, const NodePtr& newChild) {
    if (child_ != oldChild) return;
    child_ = newChild;
    if (newChild) newChild->setParent(shared_from_this());
}

}  // namespace calc
