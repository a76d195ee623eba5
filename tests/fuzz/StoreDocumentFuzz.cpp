// Feeds arbitrary text to the store document parser. Whatever parses must write back to a
// document that parses to the same values (NaN aside, which never equals itself). The reader
// that keeps the good entries of a damaged document must agree: what it keeps writes back the
// same way, and it drops nothing from a document the strict parser takes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/StoreDocument.h"

namespace {

bool sameValues(const core::StoreValues& a, const core::StoreValues& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.index() != j->second.index()) return false;
        if (auto* x = std::get_if<double>(&i->second)) {
            double y = std::get<double>(j->second);
            if (!(std::isnan(*x) && std::isnan(y)) && *x != y) return false;
        } else if (auto* d = std::get_if<core::Date>(&i->second)) {
            double x = d->secondsSinceReferenceDate();
            double y = std::get<core::Date>(j->second).secondsSinceReferenceDate();
            if (!(std::isnan(x) && std::isnan(y)) && x != y) return false;
        } else if (i->second != j->second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    core::StoreDocumentReading reading = core::readStoreDocument(text);
    if (reading.values) {
        auto kept = core::parseStoreDocument(core::serializeStoreDocument(*reading.values));
        if (!kept || !sameValues(*reading.values, *kept)) {
            std::fprintf(stderr, "kept entries do not survive a write\n");
            std::abort();
        }
    }
    auto values = core::parseStoreDocument(text);
    if (values &&
        (!reading.dropped.empty() || !reading.values || !sameValues(*values, *reading.values))) {
        std::fprintf(stderr, "the two readers disagree on a good document\n");
        std::abort();
    }
    if (!values) return 0;
    std::string written = core::serializeStoreDocument(*values);
    auto again = core::parseStoreDocument(written);
    // Keys and texts parsed from JSON are valid UTF-8, so writing them changes nothing.
    if (!again || !sameValues(*values, *again)) {
        std::fprintf(stderr, "store document does not survive a write:\n%s\n", written.c_str());
        std::abort();
    }
    return 0;
}
