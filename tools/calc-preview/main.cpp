// Shows one theme's primary view and keypad wired to a calculator, without the app's states:
//   calc-preview [--theme ID] [host options: --headless --script FILE, --size WxH, ...]

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shell/StateDump.h"
#include "keystone/ThemeInfo.h"
#include "platform/host/Host.h"
#include "platform/ui/Window.h"
#include "tools/calc-preview/PreviewController.h"

namespace {

// Holds the single controller that both callbacks use, so the dump describes the same views the
// window shows.
class PreviewApplication : public host::Application {
public:
    explicit PreviewApplication(std::string themeId)
        : controller_(std::make_shared<calc::preview::PreviewController>(std::move(themeId))) {}

    void didFinishLaunching(ui::Window& window) override {
        window.setRootViewController(controller_);
    }

    nlohmann::json stateDump() const override {
        nlohmann::json dump;
        // The primary view may be null. In that case the row becomes an empty string and
        // readoutItems gets a null pointer, so the dump has the same three keys either way.
        const auto& primary = controller_->primaryView();
        dump["themeId"] = controller_->themeId();
        dump["readout"] = calc::readoutItems(primary ? primary->readout().get() : nullptr);
        dump["row"] = primary ? calc::rowText(*primary) : "";
        return dump;
    }

private:
    std::shared_ptr<calc::preview::PreviewController> controller_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParsedHostOptions parsed = host::parseHostOptions(args);
    if (!parsed.options) {
        std::cerr << "calc-preview: " << parsed.error << "\n";
        return 2;
    }
    std::string themeId = "graphite";
    // Only what parseHostOptions leaves in rest gets here. The inner ++i consumes the ID along
    // with its flag, a repeated --theme lets the last one win, and a trailing --theme without a
    // value falls into the else branch as an unknown argument.
    for (std::size_t i = 0; i < parsed.rest.size(); ++i) {
        if (parsed.rest[i] == "--theme" && i + 1 < parsed.rest.size()) {
            themeId = parsed.rest[++i];
        } else {
            std::cerr << "calc-preview: unknown argument " << parsed.rest[i]
                      << "\nusage: calc-preview [--theme ID] [host options]\n";
            return 2;
        }
    }
    // The ID is checked before PreviewApplication builds a controller from it. Failure returns 2,
    // as for bad arguments.
    const auto& catalogue = keystone::themeCatalogue();
    if (std::find(catalogue.begin(), catalogue.end(), themeId) == catalogue.end()) {
        std::cerr << "calc-preview: unknown theme \"" << themeId << "\"; known themes:";
        for (const auto& id : catalogue)
            std::cerr << " " << id;
        std::cerr << "\nusage: calc-preview [--theme ID] [host options]\n";
        return 2;
    }
    host::HostOptions options = *parsed.options;
    // A title from the host options wins; the theme's name only fills an empty one.
    if (options.title.empty()) options.title = "Calculator preview: " + themeId;
    PreviewApplication app(themeId);
    return host::runApplication(app, options);
}
