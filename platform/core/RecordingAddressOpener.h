#pragma once

// An open-address service for tests: keeps every address it would have handed to a handler and
// every refusal, and answers handler questions from a set of schemes the test controls. The
// refusal rules are AddressOpener's own, so tests see what the native opener would refuse.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AddressOpener.h"

namespace core {

class RecordingAddressOpener : public AddressOpener {
public:
    // Addresses handed over, in order.
    std::vector<std::string> opened;
    // Refused addresses with their reasons, in order.
    std::vector<std::pair<std::string, std::string>> refused;
    // Schemes with a handler (canOpen, canSendMail).
    std::set<std::string, std::less<>> handledSchemes{"http", "https", "mailto"};
    // What completions of handed-over addresses report.
    bool handlerSucceeds = true;

    void setMailAvailable(bool available) {
        if (available) {
            handledSchemes.insert("mailto");
        } else {
            handledSchemes.erase("mailto");
        }
    }

protected:
    bool launch(const std::string& address, Completion completion) override {
        opened.push_back(address);
        complete(std::move(completion), handlerSucceeds);
        return true;
    }
    bool hasHandler(std::string_view scheme) const override {
        return handledSchemes.contains(scheme);
    }
    void didRefuse(const std::string& address, const std::string& reason) override {
        refused.emplace_back(address, reason);
    }
};

}  // namespace core
