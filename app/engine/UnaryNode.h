#pragma once

#include "app/engine/Node.h"
#include "platform/core/Passkey.h"

namespace calc {

// A group, a square root of a group, or a postfix percent.
class UnaryNode final : public OpNode {
public:
    static UnaryNodePtr make(Operator op);
    UnaryNode(core::Passkey<UnaryNode>, Operator op) : OpNode(op) {}

    const NodePtr& child() const { return child_; }

    NodePtr firstChild() const override { return child_; }
    void setFirstChild(const NodePtr& child) override;
    NodePtr lastChild() const override { return child_; }
    void setLastChild(const NodePtr& child) override { setFirstChild(child); }

    // A percentage takes its base from an enclosing addition or subtraction:
    // 200 + 10% is 220, 200 x 10% is 20.
    double evaluate() const override;
    void replaceChild(const NodePtr& oldChild, const NodePtr& newChild) override;
    // A percentage's base comes from its parent.
    bool valueDependsOnParent() const override;

private:
    NodePtr child_;
};

}  // namespace calc
