#pragma once

// Upper-casing of interface texts (section titles, skin names, app names) in any script the
// string tables use.

#include <string>
#include <string_view>

namespace keystone {

// Simple (one-to-one) Unicode upper-casing through the C library's UTF-8 tables; ASCII only
// where those are missing. Broken UTF-8 bytes are kept as they are.
std::string uppercase(std::string_view text);

}  // namespace keystone
