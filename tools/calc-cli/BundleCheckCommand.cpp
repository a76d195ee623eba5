// bundle-check: lists the resources the app needs that its bundle lacks or cannot read.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/display/ThemeBundleLayout.h"
#include "app/shell/Sounds.h"
#include "keystone/ThemeInfo.h"
#include "platform/audio/CafDecoder.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json5.h"
#include "platform/ui/FontTable.h"
#include "platform/video/VideoDecoder.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/gen-pictures/PictureCatalog.h"

namespace calc::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The string tables every language falls back to.
constexpr const char* kStringFolders[] = {"strings", "Keystone_Keystone.bundle/strings"};
constexpr const char* kFallbackTable = "en.json";

class BundleCheck {
public:
    explicit BundleCheck(fs::path root) : root_(std::move(root)) {}

    int checked() const { return checked_; }
    const std::vector<std::string>& problems() const { return problems_; }

    // Reads a file of the bundle; records it as missing when it is not there.
    std::optional<Bytes> read(const fs::path& relative) {
        ++checked_;
        std::error_code error;
        const fs::path file = root_ / relative;
        if (!fs::is_regular_file(file, error)) {
            problems_.push_back("missing: " + relative.generic_string());
            return std::nullopt;
        }
        std::ifstream in(file, std::ios::binary);
        Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            unreadable(relative, "cannot be read");
            return std::nullopt;
        }
        return bytes;
    }
    void unreadable(const fs::path& relative, const std::string& reason) {
        problems_.push_back("unreadable: " + relative.generic_string() + " (" + reason + ")");
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
    int checked_ = 0;
    std::vector<std::string> problems_;
};

bool startsWith(const Bytes& bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

void checkJson(BundleCheck& check, const fs::path& file) {
    auto bytes = check.read(file);
    if (!bytes) return;
    auto value = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!value.is_object()) check.unreadable(file, "not a JSON object");
}

void checkJson5(BundleCheck& check, const fs::path& file) {
    auto bytes = check.read(file);
    if (!bytes) return;
    auto result = core::parseJson5(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!result.ok()) {
        check.unreadable(file, result.error->description());
    } else if (!result.value.is_object()) {
        check.unreadable(file, "not an object");
    }
}

void checkThemes(BundleCheck& check) {
    for (const std::string& id : keystone::themeCatalogue()) {
        const std::string json = "." + std::string(ThemeBundleLayout::kJsonExtension);
        checkJson(check, ThemeBundleLayout::descriptionName(id) + json);
        checkJson5(check, ThemeBundleLayout::colorsName(id) + json);
        checkJson(check, ThemeBundleLayout::animationName(id) + json);
        const fs::path scenes = ThemeBundleLayout::sceneFolderName(id);
        for (std::string_view scene :
             {ThemeBundleLayout::kMainScene, ThemeBundleLayout::kNumbersScene}) {
            auto bytes = check.read(scenes / scene);
            if (bytes && !startsWith(*bytes, "glTF")) check.unreadable(scenes / scene, "not glTF");
        }
    }
}

void checkSounds(BundleCheck& check) {
    std::set<std::string> seen;
    for (const auto& group : Sounds::make(0)->groups()) {
        for (const std::string& name : group->fileNames()) {
            const std::string file = name + "." + group->fileExtension;
            if (!seen.insert(file).second) continue;
            auto bytes = check.read(file);
            if (!bytes) continue;
            auto decoded = audio::decodeCaf(*bytes);
            if (!decoded)
                check.unreadable(file, std::string(audio::describeCafError(decoded.error)));
        }
    }
}

void checkPictures(BundleCheck& check) {
    for (const auto& spec : assetgen::pictures::pictureCatalog()) {
        for (int scale : spec.scales) {
            const fs::path file = assetgen::pictures::picturePath(spec, scale);
            auto bytes = check.read(file);
            if (bytes && !startsWith(*bytes, "\x89PNG\r\n\x1a\n"))
                check.unreadable(file, "not PNG");
        }
    }
}

void checkFonts(BundleCheck& check) {
    std::set<std::string_view> seen;
    for (const auto& entry : ui::fontTable()) {
        if (!seen.insert(entry.file).second) continue;
        const fs::path file = fs::path("fonts") / entry.file;
        auto bytes = check.read(file);
        if (!bytes) continue;
        const bool isFont = startsWith(*bytes, std::string_view("\0\1\0\0", 4)) ||
                            startsWith(*bytes, "OTTO") || startsWith(*bytes, "true");
        if (!isFont) check.unreadable(file, "not a TrueType or OpenType font");
    }
}

void checkStrings(BundleCheck& check) {
    checkJson(check, "Info.json");
    for (const char* folder : kStringFolders) {
        const fs::path tables = folder;
        checkJson(check, tables / kFallbackTable);
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(check.root() / tables, error)) {
            const fs::path name = entry.path().filename();
            if (name == kFallbackTable || entry.path().extension() != ".json") continue;
            checkJson(check, tables / name);
        }
    }
}

void checkIntroVideo(BundleCheck& check) {
    const fs::path file = "FirstLaunchIntro.mp4";
    if (!check.read(file)) return;
    std::string reason;
    if (!::video::VideoDecoder::open(check.root() / file, &reason)) check.unreadable(file, reason);
}

int bundleCheckCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1) return usageError(err, "bundle-check takes at most one FOLDER");
    const fs::path root = args.empty() ? core::Bundle::main()->resourcePath() : fs::path(args[0]);
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        err << "calc-cli: no bundle folder " << root.string() << "\n";
        return 1;
    }
    BundleCheck check(root);
    checkStrings(check);
    checkThemes(check);
    checkSounds(check);
    checkPictures(check);
    checkFonts(check);
    checkIntroVideo(check);
    for (const std::string& problem : check.problems())
        out << problem << "\n";
    out << check.checked() << " resources checked, " << check.problems().size() << " problems\n";
    return check.problems().empty() ? 0 : 1;
}

}  // namespace

extern const CliCommand kBundleCheckCommand{
    "bundle-check",
    "  bundle-check [FOLDER]           list the resources the app needs that the bundle (default:\n"
    "                                  the app's) lacks or cannot read; exit 1 when any are\n",
    bundleCheckCommand};

}  // namespace calc::cli
