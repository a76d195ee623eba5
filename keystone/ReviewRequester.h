#pragma once

// The store's review prompt. The desktop has no store review service, so the process-wide
// requester only logs that a review would have been asked for; a phone or store build installs
// a real one, and tests install a RecordingReviewRequester. When to ask is AppRating's business.

#include <memory>

#include "platform/core/ScopedService.h"

namespace keystone {

class ReviewRequester {
public:
    virtual ~ReviewRequester() = default;

    // Asks for a review in the app's window. False when there is no window to ask in.
    virtual bool requestReview() = 0;

    // The process's requester (a LoggingReviewRequester until replaced).
    static std::shared_ptr<ReviewRequester> shared();
    // Installs requester (null: a fresh LoggingReviewRequester); answers the previous one.
    static std::shared_ptr<ReviewRequester> setShared(std::shared_ptr<ReviewRequester> requester);
};
using ScopedReviewRequester = core::ScopedService<ReviewRequester, &ReviewRequester::setShared>;

// Logs the request to the default log and answers true.
class LoggingReviewRequester : public ReviewRequester {
public:
    bool requestReview() override;
};

// Counts requests; hasWindow decides the answer.
class RecordingReviewRequester : public ReviewRequester {
public:
    bool requestReview() override {
        ++requests;
        return hasWindow;
    }

    int requests = 0;
    bool hasWindow = true;
};

}  // namespace keystone
