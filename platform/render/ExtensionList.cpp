/*
 * Finds a name in a space-separated list by substring search.
 */
#include "platform/render/ExtensionList.h"

namespace render {

bool hasExtension(const char* list, std::string_view name) {
    if (!list) return false;
    std::string_view all(list);
    std::size_t at = 0;
    while ((at = all.find(name, at)) != std::string_view::npos) {
        std::size_t end = at + name.size();
        // A match inside a longer name does not count: GL_EXT_a within GL_EXT_ab fails the test at
        // its end.
        bool startsWord = at == 0 || all[at - 1] == ' ';
        bool endsWord = end == all.size() || all[end] == ' ';
        if (startsWord && endsWord) return true;
        at = end;
    }
    return false;
}

}  // namespace render
