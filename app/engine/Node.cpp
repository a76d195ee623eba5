/*
 * Gives nodes their ids, parent links, kept values and change notification. Both dropping values
 * and notifying climb from a node to its root, so a change deep in the tree reaches each ancestor.
 */
#include "app/engine/Node.h"

#include <limits>

#include "app/engine/BinaryNode.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/UnaryNode.h"
#include "platform/core/Log.h"

namespace calc {
namespace {

std::int64_t nextNodeId = 0;

}  // namespace

Node::Node() {
    // Checked before the increment, since signed overflow is undefined.
    if (nextNodeId == std::numeric_limits<std::int64_t>::max()) core::fatal("node ids exhausted");
    id_ = nextNodeId++;
}

void Node::setParent(const NodePtr& parent) {
    if (!valueDependsOnParent()) {
        parent_ = parent;
        return;
    }
    // The old ancestors lose this node's value as well as the new ones.
    valueChanged();
    parent_ = parent;
    valueChanged();
}

void Node::valueChanged() {
    // Parent links are weak, so holder keeps the current ancestor alive while the raw pointer is
    // in use.
    NodePtr holder;
    for (const Node* node = this; node;) {
        node->keptValue_.reset();
        node->dropValuesReadingThis();
        holder = node->parent();
        node = holder.get();
    }
}

std::int64_t Node::addChangeHandler(std::function<void()> handler) {
    ++changeHandlerId_;
    changeHandlers_[changeHandlerId_] = std::move(handler);
    return changeHandlerId_;
}

void Node::notifyChanged() {
    // A handler may add handlers; std::map keeps iterators valid on insertion.
    for (const auto& [id, handler] : changeHandlers_) {
        // Calling an empty std::function would throw.
        if (handler) handler();
    }
    // The parent is looked up after the handlers ran, so a handler that moves this node sends the
    // notification to the new parent.
    if (NodePtr p = parent()) p->notifyChanged();
}

double Node::evaluate() const {
    core::fatal("not implemented");
}

void Node::replaceChild(const NodePtr&, const NodePtr&) {
    core::fatal("not implemented");
}

NodePtr lastLeaf(NodePtr node) {
    // For 2+3% this goes from + to % to 3. An operator still missing its right operand is returned
    // itself, so the result need not be a number.
    while (node) {
        if (auto unary = asUnary(node); unary && unary->child()) {
            node = unary->child();
        } else if (auto binary = asBinary(node); binary && binary->right()) {
            node = binary->right();
        } else {
            break;
        }
    }
    return node;
}

LiteralNodePtr asLiteral(const NodePtr& node) {
    return std::dynamic_pointer_cast<LiteralNode>(node);
}
OpNodePtr asOpNode(const NodePtr& node) {
    return std::dynamic_pointer_cast<OpNode>(node);
}
BinaryNodePtr asBinary(const NodePtr& node) {
    return std::dynamic_pointer_cast<BinaryNode>(node);
}
UnaryNodePtr asUnary(const NodePtr& node) {
    return std::dynamic_pointer_cast<UnaryNode>(node);
}

}  // namespace calc
