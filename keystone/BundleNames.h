#pragma once

// The names the program looks up in its bundles: keys of the app's and the framework's string
// tables, and pictures of the app's and the framework's "pictures" folders. Each part lists what
// it uses beside the code that uses it, so that a check of a packaged bundle can ask for every
// one of them; finding and reading the resources is left to that check.

#include <string>
#include <vector>

namespace keystone {

struct BundleNames {
    std::vector<std::string> appStrings;
    std::vector<std::string> frameworkStrings;
    std::vector<std::string> appPictures;
    std::vector<std::string> frameworkPictures;

    // Appends the other's names, leaving out those already listed.
    void add(const BundleNames& other);
};

// What the framework's own code looks up.
BundleNames frameworkBundleNames();

}  // namespace keystone
