#pragma once

#include "app/engine/Node.h"
#include "platform/core/Passkey.h"

namespace calc {

// An operator between two operands. The right operand is absent while it is being waited for.
class BinaryNode final : public OpNode {
public:
    static BinaryNodePtr make(Operator op);
    BinaryNode(core::Passkey<BinaryNode>, Operator op) : OpNode(op) {}
    ~BinaryNode() override;

    const NodePtr& left() const { return left_; }
    const NodePtr& right() const { return right_; }

    NodePtr firstChild() const override { return left_; }
    void setFirstChild(const NodePtr& child) override;
    NodePtr lastChild() const override { return right_; }
    // Sets the right operand, or the left one while there is none.
    void setLastChild(const NodePtr& child) override;

    // A missing right operand leaves the left side unchanged: 5 x gives 5, 5 + gives 5.
    double evaluate() const override;
    void replaceChild(const NodePtr& oldChild, const NodePtr& newChild) override;

protected:
    // A percentage right operand takes its base from the left one.
    void dropValuesReadingThis() const override;

private:
    NodePtr left_;
    NodePtr right_;
};

}  // namespace calc
