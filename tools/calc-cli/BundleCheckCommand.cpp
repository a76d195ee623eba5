// bundle-check: lists what the app needs that its bundle lacks or cannot read: files (themes,
// sounds, pictures, fonts, string tables, the intro video) and the names the program looks up
// inside them (scene nodes, character models, stored animations, pictures, string keys, the
// glyphs of every table's characters).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/display/Animation.h"
#include "app/display/ModelCache.h"
#include "app/display/ThemeBundleLayout.h"
#include "app/display/ThemeSceneNames.h"
#include "app/display/Themes.h"
#include "app/shell/AppBundleNames.h"
#include "app/shell/LaunchSequenceView.h"
#include "app/shell/Sounds.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/I18nUtils.h"
#include "keystone/ThemeInfo.h"
#include "platform/audio/CafDecoder.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileRead.h"
#include "platform/core/Json5.h"
#include "platform/core/Utf8.h"
#include "platform/scene/GltfExtras.h"
#include "platform/ui/FontTable.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoDecoder.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/GlyphCoverage.h"
#include "tools/gen-pictures/PictureCatalog.h"

namespace calc::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Layout = ThemeBundleLayout;

// The app's string table folder; every language falls back to its English table, which must
// therefore have every key.
constexpr const char* kAppStringsFolder = "strings";
// Also compared with the file name built from each language's code, which is how the table loop
// recognises English and avoids reading it twice.
constexpr const char* kFallbackTable = "en.json";
// Where pictures are looked up by name, below the app's and the framework's bundle.
constexpr const char* kPicturesFolder = "pictures";
// Joined with the pictures folder above for the framework's own pictures, while the app's are
// looked up directly below the root.
constexpr const char* kFrameworkFolder = "Keystone_Keystone.bundle";
// Every scale a picture may come in; a name resolves when any of them is there.
constexpr double kLargestScale = 3;

// Collects the findings of one run. The checks add to it and carry on, so a single run lists every
// fault they come across, in the order found. Callers also compare problemCount() before and after
// a step to learn whether that step reported anything.
class BundleCheck {
public:
    explicit BundleCheck(fs::path root) : root_(std::move(root)) {}

    int checkedFiles() const { return checkedFiles_; }
    int checkedNames() const { return checkedNames_; }
    std::size_t problemCount() const { return problems_.size(); }
    const std::vector<std::string>& problems() const { return problems_; }
    const fs::path& root() const { return root_; }

    // Reads a file of the bundle; records it as missing when it is not there.
    std::optional<Bytes> read(const fs::path& relative) {
        // Counted before the file is opened, so missing and unreadable files are part of the
        // total, and a file read twice counts twice.
        ++checkedFiles_;
        const fs::path file = root_ / relative;
        auto read = core::readDataFile(file, {.maxBytes = core::kMaxResourceBytes});
        if (read.error == core::FileReadError::missing) {
            problems_.push_back("missing: " + relative.generic_string());
            return std::nullopt;
        }
        // Any failure other than a missing file ends here, with the reader's own message as the
        // reason.
        if (!read) {
            unreadable(relative, read.message());
            return std::nullopt;
        }
        return std::move(*read.contents);
    }
    // Leaves both counters alone, so a file that was read and then found to be malformed is still
    // counted once.
    void unreadable(const fs::path& relative, const std::string& reason) {
        problems_.push_back("unreadable: " + relative.generic_string() + " (" + reason + ")");
    }
    // Counts a looked-up name; records "missing: what" when it was not found.
    void expect(bool found, const std::string& what) {
        // Found or not, the name counts; the total tells how much was looked up, not how much was
        // there.
        ++checkedNames_;
        if (!found) problems_.push_back("missing: " + what);
    }

private:
    fs::path root_;
    int checkedFiles_ = 0;
    int checkedNames_ = 0;
    std::vector<std::string> problems_;
};

bool startsWith(const Bytes& bytes, std::string_view magic) {
    // The size test must come first, because std::equal walks the whole length of `magic`. The
    // cast matters for bytes above 127: where char is signed, '\x89' is -119 and would never equal
    // the stored 137.
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::string inQuotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// An empty answer means the fault is already recorded, so callers just skip the file and must not
// report it again.
std::optional<nlohmann::json> checkJson(BundleCheck& check, const fs::path& file) {
    auto bytes = check.read(file);
    if (!bytes) return std::nullopt;
    // The final false turns exceptions off: malformed text gives a discarded value, which is not
    // an object, so the one test below covers both bad syntax and a wrong top-level type.
    auto value = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!value.is_object()) {
        check.unreadable(file, "not a JSON object");
        return std::nullopt;
    }
    return value;
}

void checkJson5(BundleCheck& check, const fs::path& file) {
    auto bytes = check.read(file);
    if (!bytes) return;
    // The view borrows the bytes without copying them, so `bytes` has to live until parsing is
    // done.
    auto result = core::parseJson5(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!result.ok()) {
        check.unreadable(file, result.error->description());
    } else if (!result.value.is_object()) {
        check.unreadable(file, "not an object");
    }
}

// --- Themes --------------------------------------------------------------------------------------

std::uint32_t littleEndian32(const Bytes& bytes, std::size_t at) {
    // Put together by shifts, so the result is the same on any host. The caller guarantees that at
    // + 3 is inside the vector.
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// The JSON chunk of a binary glTF file, when it has a readable one.
std::optional<nlohmann::json> glbJson(const Bytes& bytes) {
    // The file header takes bytes 0 to 11, the first chunk's length is at 12, its type at 16, and
    // the JSON text starts at 20.
    constexpr std::size_t kHeader = 12, kChunkHeader = 8;
    constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
    if (bytes.size() < kHeader + kChunkHeader || !startsWith(bytes, "glTF")) return std::nullopt;
    const std::size_t length = littleEndian32(bytes, kHeader);
    // The size is known to be at least 20 here, so the subtraction cannot wrap. A 100-byte file
    // may claim at most 80 bytes of JSON; a larger length would send the parser past the end.
    if (littleEndian32(bytes, kHeader + 4) != kJsonChunk ||
        length > bytes.size() - kHeader - kChunkHeader) {
        return std::nullopt;
    }
    auto first = bytes.begin() + std::ptrdiff_t(kHeader + kChunkHeader);
    auto json = nlohmann::json::parse(first, first + std::ptrdiff_t(length), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    return json;
}

// Whether the loaded scene of the file stores a background in its extras (the loader keeps
// black when it does not, which cannot be told from a black background).
bool hasBackground(const Bytes& mainScene) {
    namespace extras = scene::gltf_extras;
    // Works on the raw JSON of the file because the loaded scene no longer shows whether a
    // background was stored.
    auto json = glbJson(mainScene);
    if (!json) return false;
    const auto scenes = json->find("scenes");
    if (scenes == json->end() || !scenes->is_array() || scenes->empty()) return false;
    const auto chosen = json->find("scene");
    // Without a usable "scene" entry the first scene is taken. With "scene": 1 the file needs at
    // least two scenes, otherwise the answer is false.
    std::size_t index = 0;
    if (chosen != json->end() && chosen->is_number_unsigned()) index = chosen->get<std::size_t>();
    if (index >= scenes->size()) return false;
    // A scene without extras gets an empty object, which contains neither key and so answers
    // false.
    const auto& sceneExtras = (*scenes)[index].value("extras", nlohmann::json::object());
    return sceneExtras.is_object() && (sceneExtras.contains(extras::kBackgroundColor) ||
                                       sceneExtras.contains(extras::kBackgroundTexture));
}

bool hasStoredAnimation(const Animation& player, std::string_view name) {
    // A node of the right name is not enough: it must also carry animation keys.
    scene::NodePtr node = player.animationSceneNode(name);
    return node && !node->animationKeys().empty();
}

void checkMainScene(BundleCheck& check, const Theme& theme, const std::string& file,
                    const Bytes& bytes) {
    const scene::NodePtr& root = theme.mainScene()->rootNode();
    for (std::string_view name : ThemeSceneNames::kMainSceneNodes)
        check.expect(root->childNode(name) != nullptr, file + ": node " + inQuotes(name));
    // Without the container there is no camera line at all, so the number of names checked depends
    // on what the bundle holds.
    if (auto holder = root->childNode(ThemeSceneNames::kCameraContainer)) {
        auto cameras = holder->childNodes([](const scene::Node& n) { return n.camera != nullptr; });
        check.expect(!cameras.empty(),
                     file + ": a camera in " + inQuotes(ThemeSceneNames::kCameraContainer));
    }
    auto lights = root->childNodes([](const scene::Node& n) { return n.light != nullptr; });
    check.expect(!lights.empty(), file + ": lights");
    // Asked only when there are lights, so a scene without any gets one line instead of two.
    if (!lights.empty()) {
        const bool shadows = std::any_of(lights.begin(), lights.end(),
                                         [](const auto& n) { return n->light->castsShadow; });
        check.expect(shadows, file + ": a light that casts shadows");
    }
    // Takes the file's bytes rather than the theme, so `bytes` must be those of the same main
    // scene that the theme was loaded from.
    check.expect(hasBackground(bytes), file + ": a background in the scene's extras");
}

// Every name an action of the theme's events looks up must be there, or the step is skipped.
void checkEvents(BundleCheck& check, const Theme& theme, const Animation& player) {
    const std::string& id = theme.info().id;
    for (std::string_view eventName : kAnimationEventNames) {
        const auto* event = theme.animationConfig().animations.find(eventName);
        // An event may be absent from the map or present without a value; either way it has no
        // actions to check.
        if (!event || !*event) continue;
        const auto& actions = (*event)->actions;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const AnimationAction& action = actions[i];
            // Actions are numbered from 0, so "action 2" in a line of output is the third entry of
            // the event's list.
            const std::string where =
                id + " event " + inQuotes(eventName) + ", action " + std::to_string(i) + ": ";
            // The three references are independent, so one action can count up to three names.
            // Target nodes are looked up in the main scene, the other two in the animation scenes.
            if (action.targetNode) {
                check.expect(!player.targetNodes(*action.targetNode).empty(),
                             where + "node " + inQuotes(*action.targetNode) + " in the main scene");
            }
            if (action.animationNode) {
                check.expect(hasStoredAnimation(player, *action.animationNode),
                             where + "stored animation " + inQuotes(*action.animationNode));
            }
            // Unlike the stored animation above, a node to be cloned only has to exist; it needs
            // no animation keys.
            if (action.clonableNode) {
                check.expect(
                    player.animationSceneNode(*action.clonableNode) != nullptr,
                    where + "node " + inQuotes(*action.clonableNode) + " in the animation scenes");
            }
        }
    }
}

// Loads the theme as the app does and looks up every name the program asks its scenes for.
void checkThemeContent(BundleCheck& check, const std::string& id, const Bytes& mainScene) {
    // Finds the theme through the main bundle, so it must run while checkThemes has the checked
    // folder installed as that bundle.
    ThemeLoadResult loaded = Themes().loadTheme(id, ThemeParts::all());
    if (!loaded.theme) {
        check.unreadable(id + " theme", loaded.theme.error());
        return;
    }
    // The reference points into `loaded`, which therefore has to stay alive to the end of the
    // function.
    const Theme& theme = **loaded.theme;
    const std::string folder = Layout::sceneFolderName(id);
    checkMainScene(check, theme, folder + "/" + std::string(Layout::kMainScene), mainScene);

    const std::string numbers = folder + "/" + std::string(Layout::kNumbersScene);
    const scene::NodePtr& models = theme.numberScene()->rootNode();
    for (const std::string& name : themeModelNames())
        check.expect(models->childNode(name) != nullptr, numbers + ": model " + inQuotes(name));

    // Made only for its look-ups, so that names resolve here by the same code the app uses;
    // nothing is played.
    const Animation player(theme.mainScene(), nullptr, theme.animationScenes(),
                           theme.animationConfig().animations, {});
    for (std::string_view name : ThemeSceneNames::kStoredAnimations) {
        check.expect(hasStoredAnimation(player, name),
                     folder + " animation scenes: stored animation " + inQuotes(name));
    }
    checkEvents(check, theme, player);
}

// What the loader would take differently from what the theme's files say: a description whose
// "id" is not its file's (the app would store an id it cannot load), an animation file that is
// JSON but does not decode (the theme would have no events of its own), colour texts the loader
// cannot parse as written.
void checkThemeFiles(BundleCheck& check, const std::string& id) {
    // This is the checked folder only while the scoped bundle in checkThemes is alive, whereas the
    // colours further down are read by path from check.root().
    auto bundle = core::Bundle::main();
    const std::string json = "." + std::string(Layout::kJsonExtension);
    const std::string description = Layout::descriptionName(id);
    // A description that is not there is passed over silently, since checkThemes has already read
    // it and recorded it as missing. The animation file below is treated the same way.
    if (auto text = bundle->text(description, Layout::kJsonExtension)) {
        auto decoded = keystone::decodeThemeInfo(*text);
        // For example, a description file found under the id "a" whose text says "id": "b" gets a
        // line naming both.
        if (decoded && decoded->id != id) {
            check.unreadable(description + json,
                             "its \"id\" is " + inQuotes(decoded->id) + ", not " + inQuotes(id));
        }
    }
    const std::string animation = Layout::animationName(id);
    if (auto text = bundle->text(animation, Layout::kJsonExtension)) {
        auto decoded = decodeAnimationConfig(*text);
        if (!decoded) check.unreadable(animation + json, decoded.error());
    }
    const std::string colors = Layout::colorsName(id) + json;
    for (const std::string& problem : ThemeColors::read(check.root() / colors).problems)
        check.unreadable(colors, problem);
}

void checkThemes(BundleCheck& check) {
    // The loader reads the bundle being checked.
    core::ScopedMainBundle bundle(std::make_shared<const core::Bundle>(check.root()));
    const std::string json = "." + std::string(Layout::kJsonExtension);
    for (const std::string& id : keystone::themeCatalogue()) {
        // Marks the state before this theme's files are read. An unchanged count afterwards proves
        // that the main scene was read, which is what makes dereferencing mainScene below valid.
        const std::size_t before = check.problemCount();
        checkJson(check, Layout::descriptionName(id) + json);
        checkJson5(check, Layout::colorsName(id) + json);
        checkJson(check, Layout::animationName(id) + json);
        const fs::path scenes = Layout::sceneFolderName(id);
        // Kept beyond the loop because the background check needs the file's raw bytes as well as
        // the loaded theme.
        std::optional<Bytes> mainScene;
        for (std::string_view sceneFile : {Layout::kMainScene, Layout::kNumbersScene}) {
            auto bytes = check.read(scenes / sceneFile);
            if (bytes && !startsWith(*bytes, "glTF"))
                check.unreadable(scenes / sceneFile, "not glTF");
            // Has to stay the last use of `bytes`, because the move empties it and the test for
            // "glTF" above needs the content.
            if (sceneFile == Layout::kMainScene) mainScene = std::move(bytes);
        }
        // A theme whose files are already reported is not loaded: one line per fault.
        if (check.problemCount() == before) checkThemeContent(check, id, *mainScene);
        // Runs even for a theme that was not loaded, because it looks at each description,
        // animation and colours file on its own.
        checkThemeFiles(check, id);
    }
}

// --- Sounds, pictures, fonts, strings, video -----------------------------------------------------

void checkSounds(BundleCheck& check) {
    std::set<std::string> seen;
    for (const auto& group : Sounds::make(0)->groups()) {
        for (const std::string& name : group->fileNames()) {
            const std::string file = name + "." + group->fileExtension;
            // Groups may share a file name; insert answers false in `second` for a repeat, so each
            // file is read, decoded and counted once.
            if (!seen.insert(file).second) continue;
            auto bytes = check.read(file);
            if (!bytes) continue;
            // Decodes the sound rather than just looking at its first bytes, then drops the
            // result; only success or failure matters here.
            auto decoded = audio::decodeCaf(*bytes);
            if (!decoded) check.unreadable(file, decoded.error());
        }
    }
}

// The pictures the generator makes, file by file; answers the names with a missing or broken
// file, already reported.
std::set<std::string> checkPictureFiles(BundleCheck& check) {
    std::set<std::string> reported;
    for (const auto& picture : assetgen::pictures::pictureCatalog()) {
        for (int scale : picture.scales) {
            const fs::path file = assetgen::pictures::picturePath(picture, scale);
            // Comparing the count before and after catches a missing file, an unreadable one and
            // one that is not PNG with a single test.
            const std::size_t before = check.problemCount();
            auto bytes = check.read(file);
            // Compares the eight-byte PNG signature only; the picture itself is not decoded.
            if (bytes && !startsWith(*bytes, "\x89PNG\r\n\x1a\n"))
                check.unreadable(file, "not PNG");
            if (check.problemCount() != before) reported.insert(picture.name);
        }
    }
    return reported;
}

// A picture the program asks for by name resolves when a file of any scale is there.
void checkPictureNames(BundleCheck& check, const fs::path& folder,
                       const std::vector<std::string>& names,
                       const std::set<std::string>& reported) {
    for (const std::string& name : names) {
        // A name with a fault at one scale is skipped even if another scale would resolve, because
        // its fault already has a line.
        if (reported.count(name)) continue;
        const auto files = ui::Image::candidateFiles(name, kLargestScale);
        const bool found = std::any_of(files.begin(), files.end(), [&](const std::string& file) {
            // With an error code, is_regular_file answers false for a path it cannot examine
            // instead of throwing and ending the whole run.
            std::error_code error;
            return fs::is_regular_file(check.root() / folder / file, error);
        });
        check.expect(found, (folder / name).generic_string() + " (a picture of any scale)");
    }
}

void checkPictures(BundleCheck& check, const keystone::BundleNames& names) {
    // The files must be checked first: the names they report are left out of both look-ups below.
    // The set holds bare names, so a reported name is skipped for the app's folder and the
    // framework's alike.
    const std::set<std::string> reported = checkPictureFiles(check);
    checkPictureNames(check, kPicturesFolder, names.appPictures, reported);
    checkPictureNames(check, fs::path(kFrameworkFolder) / kPicturesFolder, names.frameworkPictures,
                      reported);
}

void checkFonts(BundleCheck& check) {
    std::vector<std::string_view> files;
    for (const auto& entry : ui::fontTable())
        files.push_back(entry.file);
    // Adds the fallback files of every language in both weights. Languages can name the same file,
    // and the set further down keeps each one to a single read.
    for (auto language : keystone::I18nUtils::kAllLanguages) {
        for (auto weight : {ui::FontWeight::regular, ui::FontWeight::bold}) {
            for (std::string_view file :
                 ui::fallbackFontFiles(keystone::I18nUtils::code(language), weight))
                files.push_back(file);
        }
    }
    std::set<std::string_view> seen;
    for (std::string_view name : files) {
        if (!seen.insert(name).second) continue;
        const fs::path file = fs::path("fonts") / name;
        auto bytes = check.read(file);
        if (!bytes) continue;
        // The first signature begins with a zero byte, so its length is given explicitly; a view
        // made from the plain literal would stop there, be empty and match every file. It marks
        // TrueType outlines, "OTTO" marks OpenType with CFF outlines, and "true" is the older
        // Apple form of TrueType.
        const bool isFont = startsWith(*bytes, std::string_view("\0\1\0\0", 4)) ||
                            startsWith(*bytes, "OTTO") || startsWith(*bytes, "true");
        if (!isFont) check.unreadable(file, "not a TrueType or OpenType font");
    }
}

// A table per supported language, each with its own code under "detect_language" and every key
// of the English table, which must have every key the program asks for. Other tables must read.
void checkStringTables(BundleCheck& check, const fs::path& tables,
                       const std::vector<std::string>& keys) {
    // Read once here and reused in the language loop, so the file is neither counted nor reported
    // twice.
    auto english = checkJson(check, tables / kFallbackTable);
    const std::string englishName = (tables / kFallbackTable).generic_string();
    // Starts with the program's keys and gains those that only English has: keys a and b with an
    // English table of b and c give a, b and c. If English cannot be read, the other tables are
    // still checked against the program's keys.
    std::vector<std::string> wanted = keys;
    if (english) {
        for (const std::string& key : keys) {
            const auto entry = english->find(key);
            check.expect(entry != english->end() && entry->is_string(),
                         englishName + ": key " + inQuotes(key));
        }
        for (const auto& [key, value] : english->items()) {
            // A linear search, which avoids duplicates while keeping the order in which missing
            // keys will be listed.
            if (std::find(wanted.begin(), wanted.end(), key) == wanted.end()) wanted.push_back(key);
        }
    }
    // Names of tables already dealt with, so the folder scan at the end picks up only the extra
    // ones.
    std::set<fs::path> checked = {kFallbackTable};
    for (auto language : keystone::I18nUtils::kAllLanguages) {
        const std::string code(keystone::I18nUtils::code(language));
        const fs::path name = code + ".json";
        checked.insert(name);
        const std::string table = (tables / name).generic_string();
        std::optional<nlohmann::json> strings =
            name == kFallbackTable ? english : checkJson(check, tables / name);
        if (!strings) continue;
        // Catches a table copied from another language: de.json, for instance, must hold "de"
        // under this key.
        const auto own = strings->find(keystone::I18nUtils::kLanguageKey);
        check.expect(own != strings->end() && own->is_string() && own->get<std::string>() == code,
                     table + ": key " + inQuotes(keystone::I18nUtils::kLanguageKey) + " holding " +
                         inQuotes(code));
        // English is checked against the program's keys above.
        if (name == kFallbackTable) continue;
        for (const std::string& key : wanted) {
            const auto entry = strings->find(key);
            // A key holding a number or a nested object counts as missing, just as an absent one
            // does.
            check.expect(entry != strings->end() && entry->is_string(),
                         table + ": key " + inQuotes(key));
        }
    }
    // With an error code, a folder that cannot be opened gives an empty iteration instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(check.root() / tables, error)) {
        const fs::path name = entry.path().filename();
        // Extra tables are only parsed, not compared key by key. Directory order is unspecified,
        // so their lines may come in a different order on another system.
        if (checked.count(name) || entry.path().extension() != ".json") continue;
        checkJson(check, tables / name);
    }
}

// Every character of every table must be drawn by any font of the table with the fallbacks the
// text layout tries for that table's language: a text may be set in any of them.
void checkGlyphs(BundleCheck& check, const fs::path& tables) {
    // Created once per table folder and shared by all its languages and fonts.
    GlyphCoverage coverage(check.root() / "fonts");
    for (auto language : keystone::I18nUtils::kAllLanguages) {
        const std::string code(keystone::I18nUtils::code(language));
        const fs::path file = tables / (code + ".json");
        // Reads the file directly instead of through check.read, which would count it again and
        // repeat a fault already reported.
        auto bytes = core::readDataFile(check.root() / file, {.maxBytes = core::kMaxResourceBytes});
        if (!bytes) continue;  // reported with the tables
        auto table =
            nlohmann::json::parse(bytes.contents->begin(), bytes.contents->end(), nullptr, false);
        if (!table.is_object()) continue;
        std::set<std::string_view> seen;
        for (const auto& entry : ui::fontTable()) {
            // Entries that repeat a font name are skipped, so a name is checked only through its
            // first entry.
            if (!seen.insert(entry.name).second) continue;
            std::u32string missing;
            for (const auto& item : table.items()) {
                if (!item.value().is_string()) continue;
                const std::string text = item.value().get<std::string>();
                for (char32_t c : coverage.missing(text, entry, code)) {
                    // Gathers over the whole table, each character once and in order of first
                    // appearance, so a font gets one line instead of one per string.
                    if (missing.find(c) == std::u32string::npos) missing += c;
                }
            }
            std::string characters;
            for (char32_t c : missing)
                core::appendUtf8(characters, c);
            // Called even when nothing is missing, so every font and table pair adds one to the
            // names checked.
            check.expect(missing.empty(), file.generic_string() + ": glyphs for " +
                                              inQuotes(characters) + " in " +
                                              std::string(entry.name) + " or its fallbacks");
        }
    }
}

// The tables go before the glyphs, because checkGlyphs silently skips a table that does not read
// and relies on its fault having been recorded here first.
void checkStrings(BundleCheck& check, const keystone::BundleNames& names) {
    checkJson(check, "Info.json");
    checkStringTables(check, kAppStringsFolder, names.appStrings);
    checkStringTables(check, std::string(keystone::kFrameworkStringsFolder),
                      names.frameworkStrings);
    checkGlyphs(check, kAppStringsFolder);
    checkGlyphs(check, std::string(keystone::kFrameworkStringsFolder));
}

void checkIntroVideo(BundleCheck& check) {
    const fs::path file =
        std::string(LaunchSequenceView::kVideoName) + "." + LaunchSequenceView::kVideoExtension;
    // Reading the file here only settles that it is there and counts it; the bytes are dropped,
    // and the decoder opens the path itself.
    if (!check.read(file)) return;
    std::string reason;
    if (!::video::VideoDecoder::open(check.root() / file, &reason)) check.unreadable(file, reason);
}

// Runs every check against one folder and prints the problems in the order found, followed by the
// totals. Answers 0 only when the list is empty; a path that is not a folder also gives 1, but
// with its message on `err` and no totals.
int bundleCheckCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1) return usageError(err, "bundle-check takes at most one FOLDER");
    // Without an argument the check covers the main bundle, taken before checkThemes puts its own
    // in place.
    const fs::path root = args.empty() ? core::Bundle::main()->resourcePath() : fs::path(args[0]);
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        err << "calc-cli: no bundle folder " << root.string() << "\n";
        return 1;
    }
    // The look-up names come from the app's own list and are shared by the string and picture
    // checks.
    const keystone::BundleNames names = appBundleNames();
    BundleCheck check(root);
    checkStrings(check, names);
    checkThemes(check);
    checkSounds(check);
    checkPictures(check, names);
    checkFonts(check);
    checkIntroVideo(check);
    for (const std::string& problem : check.problems())
        out << problem << "\n";
    out << check.checkedFiles() << " files and " << check.checkedNames() << " names checked, "
        << check.problemCount() << " problems\n";
    return check.problems().empty() ? 0 : 1;
}

}  // namespace

// A const object at namespace scope is private to its source file by default; extern makes this
// one linkable from others, while everything above it stays in the unnamed namespace.
extern const CliCommand kBundleCheckCommand{
    "bundle-check",
    "  bundle-check [FOLDER]           list what the app needs that the bundle (default: the\n"
    "                                  app's) lacks or cannot read: files, and the scene nodes,\n"
    "                                  models, pictures and string keys looked up in them; exit\n"
    "                                  1 when anything is missing\n",
    bundleCheckCommand};

}  // namespace calc::cli
