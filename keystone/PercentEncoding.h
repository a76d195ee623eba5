#pragma once

// Percent-encoding for the addresses the framework forms. Everything but the unreserved
// characters (letters, digits, "-", ".", "_", "~") and the ones a caller explicitly allows is
// encoded, so text from the user or the device can never add a query field, a header of a mail
// address or a path step.

#include <string>
#include <string_view>

namespace keystone {

// Each byte outside the unreserved set and `allowed` becomes "%XX" (upper-case hex).
std::string percentEncode(std::string_view text, std::string_view allowed = {});

}  // namespace keystone
