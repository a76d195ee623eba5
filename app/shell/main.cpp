// The calculator program: runs the app in a window, or headless with a script of input.
//   calc [--headless --script FILE] [--frame-stats] [--size WxH] [--scale S]
//   calc --help | --version
// CALC_CONFIG_DIR chooses where the settings are kept, CALC_LOCALE the language and number
// format; CALC_STARTUP_REPORT=1 prints the start-up timings to standard error.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/shell/CalcApplication.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/host/Host.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/engine/Format.h"
#include "platform/host/WebHost.h"

// For the browser tests: a number text shown in a locale, through the browser's formatter, as
// calc-cli format shows it through the native one.
extern "C" EMSCRIPTEN_KEEPALIVE const char* calc_web_format(const char* locale, const char* text,
                                                            int keepSeparator) {
    static std::string shown;
    auto display = calc::makeDecimalFormatter(locale);
    if (!display) return nullptr;
    calc::NumberFormat format(calc::makeDecimalFormatter("en_US"), std::move(display));
    shown = format.format(text, keepSeparator != 0);
    return shown.c_str();
}
#endif

namespace {

constexpr const char* kUsage =
    "usage: calc [--size WxH] [--scale S] [--frame-stats] [--quit-after SECONDS]\n"
    "       calc --headless --script FILE [--size WxH] [--scale S] [--frame-stats]\n"
    "       calc --help | --version\n";

constexpr const char* kHelp =
    "\nThe calculator, in a window or headless.\n\n"
    "  --size WxH             window size in points (default 390x844)\n"
    "  --scale S              pixels per point\n"
    "  --quit-after SECONDS   close the window after that time\n"
    "  --headless             run without a window, on a virtual clock\n"
    "  --script FILE          with --headless: input commands to play, one a line (- for\n"
    "                         standard input)\n"
    "  --frame-stats          print frame time figures at the end\n"
    "  --help                 print this text\n"
    "  --version              print the version\n\n"
    "CALC_CONFIG_DIR, CALC_LOCALE, CALC_RESOURCES_DIR and CALC_LOG_LEVEL change where the\n"
    "settings and resources are and what is shown and logged; see calc(1).\n";

// The version is the bundle's, so the program and its resources never disagree about it.
int printVersion() {
    auto bundle = core::Bundle::main();
    auto version = bundle->infoString("CFBundleShortVersionString");
    if (!version) {
        std::cerr << "calc: no version in " << (bundle->resourcePath() / "Info.json").string()
                  << "\n";
        return 1;
    }
    std::cout << "calc " << *version;
    if (auto build = bundle->infoString("CFBundleVersion")) std::cout << " (" << *build << ")";
    std::cout << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The monotonic clock counts from its first reading: this is the process's start.
    core::monotonicNow();
#ifdef __EMSCRIPTEN__
    host::prepareWebEnvironment();
#endif

    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParsedHostOptions parsed = host::parseHostOptions(args);
    if (!parsed.options) {
        std::cerr << "calc: " << parsed.error << "\n";
        return 2;
    }
    for (const std::string& arg : parsed.rest) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << kHelp;
            return 0;
        }
        if (arg == "--version") return printVersion();
    }
    if (!parsed.rest.empty()) {
        std::cerr << "calc: unknown argument " << parsed.rest.front() << "\n" << kUsage;
        return 2;
    }
    host::HostOptions options = *parsed.options;
    if (options.title.empty()) options.title = "Calculator";
    // The desktop entry is named after the bundle's identifier and matches windows by it.
    if (auto id = core::Bundle::main()->identifier()) options.appId = *id;

    // A window's sound output is opened while the window and the theme are made; headless runs
    // open it in order, the same way every time.
    if (!options.headless) audio::AudioDevice::openSharedInBackground();

    calc::CalcApplication::Options appOptions;
    const char* report = std::getenv("CALC_STARTUP_REPORT");
    appOptions.startupReport = report && std::string(report) == "1";
    appOptions.elapsedMilliseconds = [] { return core::monotonicNow() * 1000.0; };
    calc::CalcApplication app(std::move(appOptions));
    return host::runApplication(app, options);
}
