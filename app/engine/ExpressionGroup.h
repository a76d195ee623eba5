#pragma once

#include <memory>

#include "app/engine/ExpressionTree.h"

namespace calc {

struct OutOfRange {
    bool outOfRange = false;
    // Infinite or undefined (NaN), as opposed to merely too large.
    bool isInfinite = false;

    friend bool operator==(const OutOfRange&, const OutOfRange&) = default;
};

// One expression of the calculator and what equals made of it.
struct ExpressionGroup {
    explicit ExpressionGroup(NodePtr root)
        : tree(std::make_unique<ExpressionTree>(std::move(root))) {}

    std::unique_ptr<ExpressionTree> tree;
    bool isEvaluated = false;
    OutOfRange outOfRange;
};

}  // namespace calc
