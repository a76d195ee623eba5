/*
 * Edits a number as text, one character at a time, and turns it into a double only when evaluated.
 * The editing methods check their limits and then pass the new text to setValue, which drops
 * outdated kept values and tells the handlers.
 */
#include "app/engine/LiteralNode.h"

#include <algorithm>

#include "app/AppLog.h"
#include "app/engine/Format.h"

namespace calc {

LiteralNodePtr LiteralNode::make(std::string value) {
    return std::make_shared<LiteralNode>(core::Passkey<LiteralNode>{}, std::move(value));
}

void LiteralNode::setValue(std::string value) {
    if (value == value_) return;
    value_ = std::move(value);
    // Kept values go first, because a handler may evaluate the tree and would otherwise read the
    // old result.
    valueChanged();
    notifyChanged();
}

int LiteralNode::digitCount() const {
    return static_cast<int>(
        std::count_if(value_.begin(), value_.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

bool LiteralNode::appendDigit(int digit) {
    if (digit < 0 || digit > 9) return false;
    // Sign and separator do not count towards the limit.
    if (digitCount() >= kMaxDigits) {
        applog::expression().notice("appendDigit max length reached, ignoring, current: %{public}@",
                                    value_);
        return false;
    }
    char d = static_cast<char>('0' + digit);
    if (value_ == "0" || value_ == "-0") {
        if (digit == 0) return false;
        std::string next = value_;
        // Replaces the zero but keeps the sign: "-0" and 5 give "-5".
        next.back() = d;
        setValue(std::move(next));
        return true;
    }
    setValue(value_ + d);
    return true;
}

bool LiteralNode::appendDecimalSeparator() {
    // At the digit limit no digit could follow the separator, so it is refused.
    if (value_.find('.') != std::string::npos || digitCount() >= kMaxDigits) return false;
    setValue(value_ + '.');
    return true;
}

void LiteralNode::negate() {
    // The sign is the leading "-" only: a result text such as "1e-05" carries another one in its
    // exponent, which must survive.
    if (!value_.empty() && value_.front() == '-') {
        setValue(value_.substr(1));
    } else {
        setValue("-" + value_);
    }
}

bool LiteralNode::deleteLast() {
    if (value_ == "0") return false;
    bool wasNegativeZero = value_ == "-0";
    std::string next = value_.substr(0, value_.size() - 1);
    if (next.empty()) {
        next = "0";
    } else if (next == "-") {
        // "-5" is cut to "-" and becomes "-0", keeping the sign for the next digit. "-0" is cut to
        // "-" as well and must become "0", or deletion would never get past it.
        next = wasNegativeZero ? "0" : "-0";
    }
    setValue(std::move(next));
    return true;
}

double LiteralNode::evaluate() const {
    if (auto kept = keptValue()) return *kept;
    // A text that does not parse is not kept: the parser logs it on every evaluation.
    auto parsed = Format::parse(value_);
    if (parsed) keepValue(*parsed);
    return parsed.value_or(0.0);
}

}  // namespace calc
