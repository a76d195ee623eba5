/*
 * Both static functions work on one function-local slot: shared() fills it when it is empty and
 * setShared() swaps it.
 */
#include "keystone/ReviewRequester.h"

#include <utility>

#include "platform/core/Log.h"

namespace keystone {
namespace {

std::shared_ptr<ReviewRequester>& sharedRequester() {
    static std::shared_ptr<ReviewRequester> requester;
    return requester;
}

}  // namespace

std::shared_ptr<ReviewRequester> ReviewRequester::shared() {
    auto& requester = sharedRequester();
    if (!requester) requester = std::make_shared<LoggingReviewRequester>();
    return requester;
}

std::shared_ptr<ReviewRequester> ReviewRequester::setShared(
    std::shared_ptr<ReviewRequester> requester) {
    // Answers null when the slot was still empty; handing that null back later makes the next
    // shared() build a logging requester.
    return std::exchange(sharedRequester(), std::move(requester));
}

bool LoggingReviewRequester::requestReview() {
    core::defaultLog().info("No store review service on this system; the review prompt is skipped");
    return true;
}

}  // namespace keystone
