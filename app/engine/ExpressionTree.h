#pragma once

// One expression while it is typed. Turns key actions into changes of the node tree, keeps
// `current` (where typing continues) and reports every structural change through its callbacks,
// synchronously and after the change. Every action answers whether it did anything; a refused
// action changes nothing.

#include <functional>
#include <optional>

#include "app/engine/BinaryNode.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/Node.h"
#include "app/engine/UnaryNode.h"

namespace calc {

// The node next to which a new operator's item goes (`after`: the anchor follows the operator).
struct OperatorAnchor {
    NodePtr node;
    Relative relative = Relative::after;
};

class ExpressionTree {
public:
    // Present while the user edits an earlier number.
    struct EditState {
        NodePtr node;
        // The next digit replaces the whole number instead of extending it.
        bool deleteOnInsert = false;
    };

    explicit ExpressionTree(NodePtr root);
    ExpressionTree(const ExpressionTree&) = delete;
    ExpressionTree& operator=(const ExpressionTree&) = delete;

    const NodePtr& root() const { return root_; }
    const NodePtr& current() const { return current_; }

    std::function<void(const LiteralNodePtr&)> onNumberAdded;
    std::function<void(const OpNodePtr&, const std::optional<OperatorAnchor>&)> onOperatorAdded;
    std::function<void(const UnaryNodePtr&)> onGroupClosed;
    std::function<void(const UnaryNodePtr&)> onGroupCloseDeleted;
    // The removed number, and the number that becomes the one shown (may be null).
    std::function<void(const LiteralNodePtr&, const LiteralNodePtr&)> onNumberRemoved;
    std::function<void(const OpNodePtr&)> onOperatorRemoved;
    std::function<void()> onEquals;

    std::optional<EditState> editState;

    bool appendDigit(int digit);
    bool appendDecimalSeparator();
    // A whole number at once (an engine text, as pasted): replaces the number being typed or
    // edited, or starts one where a digit would; refused where a digit would be.
    bool enterNumber(const std::string& text);
    bool negate();
    bool addOperator(Operator op);
    bool closeGroup();
    bool equals();
    bool deleteBackward();

private:
    NodePtr target() const;
    // node's place goes to newNode, which takes node as its first child.
    void wrap(const NodePtr& node, const OpNodePtr& newNode);
    bool insertBinary(NodePtr node, Operator op);
    bool deleteLiteral(const LiteralNodePtr& literal);
    bool deleteBinary(const BinaryNodePtr& binary);
    bool deleteUnary(const UnaryNodePtr& unary);
    // `current` after an operator was taken away: the nearest percentage above the last leaf of
    // what is left, else that leaf.
    static NodePtr continuationAfter(const NodePtr& left);
    void makeRoot(const NodePtr& node);

    void fireNumberAdded(const LiteralNodePtr& literal);
    void fireOperatorAdded(const OpNodePtr& node, const std::optional<OperatorAnchor>& anchor);
    void fireOperatorRemoved(const OpNodePtr& node);

    NodePtr root_;
    NodePtr current_;
};

}  // namespace calc
