#pragma once

#include <string>

#include "app/engine/Node.h"
#include "platform/core/Passkey.h"

namespace calc {

// A number exactly as typed, independent of the user's locale: an optional leading "-", digits
// and at most one "." ("0", "-0", "0.", "12.50"). It may also hold a result text such as
// "1e-05". Every operation that changes the text notifies the change handlers.
class LiteralNode final : public Node {
public:
    static constexpr int kMaxDigits = 15;

    static LiteralNodePtr make(std::string value = "0");
    LiteralNode(core::Passkey<LiteralNode>, std::string value) : value_(std::move(value)) {}

    const std::string& value() const { return value_; }
    // Replaces the text, notifying only when it changes.
    void setValue(std::string value);

    int digitCount() const;
    bool appendDigit(int digit);
    bool appendDecimalSeparator();
    void negate();
    // False only when there was nothing to delete.
    bool deleteLast();

    double evaluate() const override;
    void replaceChild(const NodePtr&, const NodePtr&) override {}

private:
    std::string value_;
};

}  // namespace calc
