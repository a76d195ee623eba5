/*
 * Turns calculator key actions into edits of a tree of number, binary and unary nodes. Digits,
 * sign changes and deletion act on the edited node while editState is set and on current_
 * otherwise; addOperator and equals drop editState first and work from current_. A new operator
 * takes an existing subtree as its operand at a place chosen by precedence, and deleting an
 * operator puts that operand back in its place. root_ and current_ have to stay in step, because
 * the next action starts at current_ and climbs parent links from there.
 */
#include "app/engine/ExpressionTree.h"

#include "app/AppLog.h"
#include "platform/core/Callbacks.h"

namespace calc {
namespace {

using core::fire;

// Only a bare zero counts. "0." and "0.0" still hold typed characters, so deleteLiteral keeps
// shortening them instead of removing the number.
bool isZeroText(const std::string& value) {
    return value == "0" || value == "-0";
}

bool isGroupingNode(const NodePtr& node) {
    auto unary = asUnary(node);
    return unary && isGrouping(unary->op());
}

bool isPercentageNode(const NodePtr& node) {
    auto unary = asUnary(node);
    return unary && unary->op() == Operator::percentage;
}

}  // namespace

ExpressionTree::ExpressionTree(NodePtr root) : root_(root), current_(std::move(root)) {}

NodePtr ExpressionTree::target() const {
    return editState ? editState->node : current_;
}

// The parent link is cleared because a removed operator can outlive its place in the tree, and
// node would still find it as its parent.
void ExpressionTree::makeRoot(const NodePtr& node) {
    node->setParent(nullptr);
    root_ = node;
}

// The old parent is read first, since taking node as a child moves its parent link. If there was
// none, newNode has no parent either and becomes the root.
void ExpressionTree::wrap(const NodePtr& node, const OpNodePtr& newNode) {
    NodePtr oldParent = node->parent();
    newNode->setFirstChild(node);
    if (oldParent) oldParent->replaceChild(node, newNode);
    if (!newNode->hasParent()) root_ = newNode;
}

void ExpressionTree::fireNumberAdded(const LiteralNodePtr& literal) {
    fire(onNumberAdded, literal);
}

void ExpressionTree::fireOperatorAdded(const OpNodePtr& node,
                                       const std::optional<OperatorAnchor>& anchor) {
    fire(onOperatorAdded, node, anchor);
}

void ExpressionTree::fireOperatorRemoved(const OpNodePtr& node) {
    fire(onOperatorRemoved, node);
}

bool ExpressionTree::appendDigit(int digit) {
    if (editState && editState->deleteOnInsert) {
        if (auto literal = asLiteral(editState->node)) {
            editState->deleteOnInsert = false;
            // LiteralNode::appendDigit replaces a lone zero, so "123" goes to "0" and then to "7".
            // The flag is cleared first, or the nested call would come back here without end.
            literal->setValue("0");
            return appendDigit(digit);
        }
    }
    if (auto literal = asLiteral(target())) return literal->appendDigit(digit);

    // A new literal holds "0": appending 5 gives "5", while appending 0 is refused and leaves "0",
    // which is already right, so the answer is not checked.
    auto literal = LiteralNode::make();
    if (auto binary = asBinary(current_)) {
        literal->appendDigit(digit);
        binary->setLastChild(literal);
    } else if (auto unary = asUnary(current_); unary && isGrouping(unary->op())) {
        if (unary->child()) {
            applog::general().error("Unsupported appendDigit to non empty unary");
            return false;
        }
        literal->appendDigit(digit);
        unary->setFirstChild(literal);
    } else {
        return false;
    }
    current_ = literal;
    fireNumberAdded(literal);
    return true;
}

bool ExpressionTree::enterNumber(const std::string& text) {
    if (auto literal = asLiteral(target())) {
        // The entered text is the new number, so the next digit has to extend it.
        if (editState) editState->deleteOnInsert = false;
        literal->setValue(text);
        return true;
    }
    // Where the first digit of a number would go, as appendDigit places it.
    auto literal = LiteralNode::make(text);
    if (auto binary = asBinary(current_)) {
        binary->setLastChild(literal);
    } else if (auto unary = asUnary(current_);
               unary && isGrouping(unary->op()) && !unary->child()) {
        unary->setFirstChild(literal);
    } else {
        return false;
    }
    current_ = literal;
    fireNumberAdded(literal);
    return true;
}

bool ExpressionTree::appendDecimalSeparator() {
    if (auto literal = asLiteral(target())) return literal->appendDecimalSeparator();
    // Starting a number with 0 makes a separator typed after an operator read "0."; appendDigit
    // has then moved current_ to the new literal.
    if (!appendDigit(0)) return false;
    auto literal = asLiteral(current_);
    if (!literal) {
        applog::general().error("Unexpected current pointer");
        return false;
    }
    return literal->appendDecimalSeparator();
}

bool ExpressionTree::negate() {
    NodePtr node = target();
    if (auto literal = asLiteral(node)) {
        literal->negate();
        return true;
    }
    // Only a number directly below is negated: 5% becomes -5%, but a group holding a sum is
    // refused.
    if (auto unary = asUnary(node)) {
        if (auto literal = asLiteral(unary->child())) {
            literal->negate();
            return true;
        }
    }
    return false;
}

bool ExpressionTree::addOperator(Operator op) {
    // An operator is placed at current_, even if an earlier number was being edited.
    editState.reset();

    if (auto literal = asLiteral(current_)) {
        if (isGrouping(op)) {
            if (literal != root_) return false;
            auto unary = UnaryNode::make(op);
            wrap(literal, unary);
            // current_ stays on the literal, now inside the group, so further digits extend the
            // same number.
            fireOperatorAdded(unary, OperatorAnchor{literal, Relative::after});
            return true;
        }
        if (op == Operator::percentage) {
            auto unary = UnaryNode::make(op);
            wrap(literal, unary);
            current_ = unary;
            fireOperatorAdded(unary, std::nullopt);
            return true;
        }
        return insertBinary(literal, op);
    }

    if (auto binary = asBinary(current_)) {
        if (isGrouping(op)) {
            auto unary = UnaryNode::make(op);
            binary->setLastChild(unary);
            current_ = unary;
            fireOperatorAdded(unary, std::nullopt);
            return true;
        }
        if (op == Operator::percentage) return false;
        // The new operator replaces the pending one.
        if (!deleteBackward()) return false;
        // With 2+3* pending, deleting * leaves 2+3 with current_ on 3. A following + then climbs
        // from 3 and wraps the whole sum.
        return addOperator(op);
    }

    auto unary = asUnary(current_);
    if (!unary) return false;

    if (isGrouping(unary->op())) {
        if (isBinary(op)) {
            if (!unary->child()) return false;
            return insertBinary(unary, op);
        }
        if (op == Operator::percentage) {
            if (!unary->child()) return false;
            auto percentage = UnaryNode::make(op);
            wrap(unary, percentage);
            current_ = percentage;
            fireOperatorAdded(percentage, std::nullopt);
            return true;
        }
        // A group opened inside a group takes over its content. The child is detached first so
        // its parent link ends up on the new node.
        auto inner = UnaryNode::make(op);
        if (NodePtr content = unary->child()) {
            unary->setFirstChild(nullptr);
            inner->setFirstChild(content);
        }
        unary->setFirstChild(inner);
        current_ = inner;
        fireOperatorAdded(inner, std::nullopt);
        return true;
    }

    // A percentage node.
    if (!isBinary(op)) return false;
    return insertBinary(unary, op);
}

bool ExpressionTree::insertBinary(NodePtr node, Operator op) {
    auto binary = BinaryNode::make(op);
    NodePtr stoppedAt;
    // Climbs from node to the subtree that becomes the left operand. Only a low precedence parent
    // under a high precedence op stops the climb: for 2+3 and *, it stops at + and * takes just
    // the 3. For 2*3 and +, it passes * and + takes the whole product. Equal precedence is passed
    // too, so 8-3-2 groups as (8-3)-2.
    while (NodePtr parent = node->parent()) {
        if (auto parentBinary = asBinary(parent);
            parentBinary && !isHighPrecedence(parentBinary->op()) && isHighPrecedence(op)) {
            stoppedAt = parent;
            break;
        }
        node = parent;
    }
    if (stoppedAt) {
        binary->setFirstChild(node);
        stoppedAt->replaceChild(node, binary);
    } else {
        wrap(node, binary);
    }
    current_ = binary;
    fireOperatorAdded(binary, std::nullopt);
    return true;
}

bool ExpressionTree::closeGroup() {
    // The search starts above current_, so a group that is itself current counts as closed. In ((2
    // the first call closes the inner group, the second the outer one, and the third answers
    // false.
    NodePtr node = current_ ? current_->parent() : nullptr;
    while (node && !isGroupingNode(node))
        node = node->parent();
    if (!node) return false;
    current_ = node;
    fire(onGroupClosed, asUnary(node));
    return true;
}

bool ExpressionTree::equals() {
    editState.reset();
    // An operator still lacking its last operand is taken away, so 2+ is finished as 2.
    if (auto op = asOpNode(current_); op && !op->lastChild()) deleteBackward();
    // This ends because closeGroup moves current_ further up the tree each time it succeeds.
    while (closeGroup()) {
    }
    fire(onEquals);
    return true;
}

bool ExpressionTree::deleteBackward() {
    // Deleting turns a pending replacement into ordinary editing: 123 becomes 12, and a following
    // 4 gives 124.
    if (editState && editState->deleteOnInsert) editState->deleteOnInsert = false;
    NodePtr node = target();
    if (auto literal = asLiteral(node)) return deleteLiteral(literal);
    if (auto binary = asBinary(node)) return deleteBinary(binary);
    if (auto unary = asUnary(node)) return deleteUnary(unary);
    return false;
}

bool ExpressionTree::deleteLiteral(const LiteralNodePtr& literal) {
    if (isZeroText(literal->value()) && !literal->hasParent()) return false;
    literal->deleteLast();
    NodePtr parent = literal->parent();
    // A number being edited stays in the tree even as zero, and so does the root. Otherwise a zero
    // text means the last digit went: for 2+5 the 5 becomes "0" and its node is removed, leaving
    // 2+ with the operator current. "-5" becomes "-0" and is removed too.
    if (editState || !isZeroText(literal->value()) || !parent) return true;

    // The number is gone.
    auto owner = asOpNode(parent);
    owner->setLastChild(nullptr);
    current_ = parent;
    LiteralNodePtr previous;
    // The nearest binary operator above the gap supplies the number before it: in 2+5 that is the
    // 2. Without such an operator, previous stays null.
    for (NodePtr n = parent; n; n = n->parent()) {
        if (auto binary = asBinary(n)) {
            previous = asLiteral(lastLeaf(binary->left()));
            break;
        }
    }
    fire(onNumberRemoved, literal, previous);
    return true;
}

NodePtr ExpressionTree::continuationAfter(const NodePtr& left) {
    NodePtr leaf = lastLeaf(left);
    for (NodePtr n = leaf->parent(); n; n = n->parent()) {
        if (isPercentageNode(n)) return n;
    }
    return leaf;
}

bool ExpressionTree::deleteBinary(const BinaryNodePtr& binary) {
    NodePtr left = binary->left();
    if (!left) return false;
    if (binary == root_) {
        makeRoot(left);
        current_ = continuationAfter(left);
    } else {
        // The parent takes the left operand in the operator's place.
        NodePtr parent = binary->parent();
        parent->replaceChild(binary, left);
        // The removed operator is still handed to the callback; without this its change
        // notifications would go on climbing into the tree.
        binary->setParent(nullptr);
        // A unary left operand becomes current as a whole, so the next operator applies to all of
        // it.
        current_ = asUnary(left) ? left : continuationAfter(left);
    }
    fireOperatorRemoved(binary);
    return true;
}

bool ExpressionTree::deleteUnary(const UnaryNodePtr& unary) {
    editState.reset();
    NodePtr parent = unary->parent();

    if (unary->op() == Operator::percentage) {
        NodePtr child = unary->child();
        if (unary == root_) {
            makeRoot(child);
        } else {
            parent->replaceChild(unary, child);
        }
        current_ = child;
        fireOperatorRemoved(unary);
        return true;
    }

    if (!unary->child() && parent) {
        // A group just opened as a right operand.
        asOpNode(parent)->setLastChild(nullptr);
        current_ = parent;
        fireOperatorRemoved(unary);
        return true;
    }

    if (unary->child()) {
        // Reopen a closed group; an inner closed group stays closed.
        fire(onGroupCloseDeleted, unary);
        // For (2+3) the last leaf 3 sits directly in this group and becomes current. For (2+(3))
        // the leaf's nearest group is the inner one, so that group becomes current and the next
        // deletion opens it.
        NodePtr leaf = lastLeaf(unary->child());
        NodePtr group = leaf->parent();
        while (group && !isGroupingNode(group))
            group = group->parent();
        current_ = (!group || group == unary) ? leaf : group;
        return true;
    }

    // An empty group without a parent was the whole expression, so a fresh "0" takes its place and
    // the tree keeps a root and a current node.
    auto literal = LiteralNode::make();
    root_ = literal;
    current_ = literal;
    fireOperatorRemoved(unary);
    fireNumberAdded(literal);
    return true;
}

}  // namespace calc
