#pragma once

// Expression nodes. A node is a shared object, compared and hashed by identity, with a
// process-wide increasing id. A node owns its children; the parent link is weak, so a node taken
// out of its tree stays usable for as long as a display item holds it. Change handlers bubble
// from a node up to the root of its tree. A node keeps the value it last evaluated to until it
// or something below it changes, so evaluating a long expression after a key costs the path
// from the edit to the root, not the whole tree.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/engine/Operator.h"

namespace calc {

class Node;
class OpNode;
class BinaryNode;
class UnaryNode;
class LiteralNode;
using NodePtr = std::shared_ptr<Node>;
using OpNodePtr = std::shared_ptr<OpNode>;
using BinaryNodePtr = std::shared_ptr<BinaryNode>;
using UnaryNodePtr = std::shared_ptr<UnaryNode>;
using LiteralNodePtr = std::shared_ptr<LiteralNode>;

class Node : public std::enable_shared_from_this<Node> {
public:
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodePtr parent() const { return parent_.lock(); }
    bool hasParent() const { return !parent_.expired(); }
    void setParent(const NodePtr& parent);

    std::int64_t id() const { return id_; }
    std::int64_t changeHandlerId() const { return changeHandlerId_; }
    const std::map<std::int64_t, std::function<void()>>& changeHandlers() const {
        return changeHandlers_;
    }

    // Stores handler under a new id (the first one a node hands out is 2). Holders capture
    // themselves weakly: handlers are never removed.
    std::int64_t addChangeHandler(std::function<void()> handler);
    // Calls this node's handlers, then the parent's notifyChanged().
    virtual void notifyChanged();
    virtual double evaluate() const;
    virtual void replaceChild(const NodePtr& oldChild, const NodePtr& newChild);

    // What evaluate() answered last, while nothing it depends on changed since. Only values
    // computed without a logged failure are kept, so such a failure is logged on every
    // evaluation, as without keeping.
    std::optional<double> keptValue() const { return keptValue_; }
    // A node whose value depends on where it stands (a percentage reads its parent).
    virtual bool valueDependsOnParent() const { return false; }

protected:
    Node();

    void keepValue(double value) const { keptValue_ = value; }
    // Drops the kept values this node's change affects: its own and its ancestors'.
    void valueChanged();
    // Drops kept values of children that read this node (a percentage right operand reads the
    // left one); called whenever this node's value changes.
    virtual void dropValuesReadingThis() const {}
    static void dropKeptValue(const Node& node) { node.keptValue_.reset(); }

private:
    std::weak_ptr<Node> parent_;
    mutable std::optional<double> keptValue_;
    std::int64_t id_;
    std::int64_t changeHandlerId_ = 1;
    std::map<std::int64_t, std::function<void()>> changeHandlers_;
};

// A node carrying an operator; each subclass maps firstChild/lastChild onto its own fields.
class OpNode : public Node {
public:
    Operator op() const { return op_; }

    virtual NodePtr firstChild() const = 0;
    virtual void setFirstChild(const NodePtr& child) = 0;
    virtual NodePtr lastChild() const = 0;
    virtual void setLastChild(const NodePtr& child) = 0;

protected:
    explicit OpNode(Operator op) : op_(op) {}

private:
    Operator op_;
};

// From a unary node with a child go to the child, from a binary node with a right operand go
// right; return the node where that stops.
NodePtr lastLeaf(NodePtr node);

// Identity-based kind tests (nullptr when node is of another kind or absent).
LiteralNodePtr asLiteral(const NodePtr& node);
OpNodePtr asOpNode(const NodePtr& node);
BinaryNodePtr asBinary(const NodePtr& node);
UnaryNodePtr asUnary(const NodePtr& node);

}  // namespace calc
