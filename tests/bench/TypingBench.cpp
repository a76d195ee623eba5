// What one key costs as the expression grows: the calculator app in a window drawn offscreen
// (390 x 844 points, scale 1 by default), on the virtual clock. For each length it types terms
// ("1+", "2+", ...) up to that many without drawing, then times keys: a key's two frames
// (down and up) and the ten frames after it, each laid out, drawn and finished on the GL, as a
// window shows them while the key's animations run. Prints, for each length,
//   typing_bench: terms=N key_ms=X frame_ms=Y undrawn_key_ms=U
// (medians over the timed keys; U over the last keys typed without drawing before that length,
// what a key costs a headless script that draws only for screenshots) and the resident memory
// each typed key added between the first and the last length:
//   typing_bench: rss_kb_per_key=Z
//
// Options: --terms A,B,C (default 10,500,2500), --keys N timed keys per length (default 40),
// --scale S (pixels per point, default 1).
//
// A timed key runs inside Bench::timedKey and nothing else does, so an instruction counter can
// be told to count only there (callgrind --toggle-collect='*Bench::timedKey*'): its total over
// the timed keys of one length, divided by their number, is a repeatable per-key figure.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/shell/CalcApplication.h"
#include "app/shell/PersistentState.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StoreProvider.h"
#include "platform/host/UsKeyboard.h"
#include "platform/host/WindowPresenter.h"
#include "platform/render/OffscreenContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFramesAfterKey = 10;
constexpr ui::Size kPoints{390, 844};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Resident memory now, in KiB.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Bench {
public:
    Bench(std::unique_ptr<render::OffscreenContext> context, double scale)
        : context_(std::move(context)),
          screen_(ui::Screen{kPoints, scale}),
          window_(std::make_shared<ui::Window>(kPoints, scale)) {
        app_.didFinishLaunching(*window_);
        app_.didBecomeActive();
        // Past the launch: the keypad takes keys.
        for (int i = 0; i < 120; ++i)
            frame(false);
    }

    ~Bench() {
        app_.willTerminate();
        window_.reset();
        presenter_.reset();
    }

    // One key (down and up, a frame each), then `after` frames; answers the wall time.
    double key(char character, bool draws, int after = 0) {
        auto start = std::chrono::steady_clock::now();
        auto press = host::keyPressForCharacter(character);
        for (ui::PressPhase phase : {ui::PressPhase::began, ui::PressPhase::ended}) {
            loop().advance(kFrame);
            ui::Press p;
            p.phase = phase;
            p.key = *press;
            p.timestamp = loop().now();
            window_->sendPresses({p});
            present(draws);
        }
        for (int i = 0; i < after; ++i)
            frame(draws);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

    // A timed key and the frames after it; kept out of line so a profiler can single it out.
    [[gnu::noinline]] double timedKey(char character) {
        return key(character, true, kFramesAfterKey);
    }

    void frame(bool draws) {
        loop().advance(kFrame);
        present(draws);
    }

    // Times one frame after the last key.
    double timedFrame() {
        auto start = std::chrono::steady_clock::now();
        frame(true);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

private:
    void present(bool draws) {
        if (!draws) {
            window_->prepareFrame();
            return;
        }
        presenter_->present(*window_, context_->width(), context_->height(), loop().now());
        context_->finish();
    }
    core::RunLoop& loop() { return clock_.loop(); }

    std::unique_ptr<render::OffscreenContext> context_;
    core::ScopedRunLoop clock_;
    ui::ScopedMainScreen screen_;
    std::unique_ptr<host::WindowPresenter> presenter_ = std::make_unique<host::WindowPresenter>();
    std::shared_ptr<ui::Window> window_;
    calc::CalcApplication app_;
};

std::vector<int> parseList(const std::string& text) {
    std::vector<int> values;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        values.push_back(std::atoi(part.c_str()));
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("CALC_RESOURCES_DIR", CALC_BENCH_BUNDLE_DIR, 0);
    ::setenv("CALC_LOCALE", "en_US", 0);
    std::vector<int> lengths = {10, 500, 2500};
    int keys = 40;
    double scale = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--terms") {
            lengths = parseList(argv[i + 1]);
        } else if (option == "--keys") {
            keys = std::max(2, std::atoi(argv[i + 1]));
        } else if (option == "--scale") {
            scale = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "typing_bench: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    std::sort(lengths.begin(), lengths.end());

    // A settings record past the first run and the tutorial, kept in memory.
    auto stores = std::make_shared<core::MemoryStoreProvider>();
    core::ScopedStoreProvider provider(stores);
    calc::PersistentState record(stores->standardStore());
    record.isFirstRun = false;
    record.tutorial.hasEditedNumber = true;
    record.sessionCount = 3;
    record.save();

    auto created = render::OffscreenContext::create(static_cast<int>(kPoints.width * scale),
                                                    static_cast<int>(kPoints.height * scale));
    if (!created) {
        std::fprintf(stderr, "typing_bench: no OpenGL ES 3.0 context: %s\n",
                     created.error().c_str());
        return 1;
    }
    Bench bench(std::move(*created), scale);

    // Terms typed so far: a digit and an operator each.
    int terms = 0;
    long firstRss = 0;
    int firstTerms = 0;
    auto typeTerm = [&](bool draws, std::vector<double>* times) {
        char digit = static_cast<char>('1' + terms % 9);
        // Keys typed for the timing run through timedKey alone, for an instruction counter.
        auto type = [&](char c) {
            return times && draws ? bench.timedKey(c)
                                  : bench.key(c, draws, draws ? kFramesAfterKey : 0);
        };
        double t = type(digit);
        double u = type('+');
        if (times) {
            times->push_back(t);
            times->push_back(u);
        }
        ++terms;
    };
    for (int length : lengths) {
        std::vector<double> undrawn;
        while (terms < length)
            typeTerm(false, length - terms <= keys / 2 ? &undrawn : nullptr);
        // Let the last key's animations end before timing.
        for (int i = 0; i < 30; ++i)
            bench.frame(false);
        if (firstRss == 0) {
            // The first drawn keys compile shaders and fill caches: not timed.
            for (int i = 0; i < 3; ++i)
                typeTerm(true, nullptr);
            firstRss = residentKb();
            firstTerms = terms;
        }
        std::vector<double> times;
        std::vector<double> frames;
        while (static_cast<int>(times.size()) < keys) {
            typeTerm(true, &times);
            frames.push_back(bench.timedFrame());
        }
        std::printf("typing_bench: terms=%d key_ms=%.3f frame_ms=%.3f undrawn_key_ms=%.3f\n",
                    length, median(times), median(frames), median(undrawn));
        std::fflush(stdout);
    }
    if (terms > firstTerms) {
        std::printf("typing_bench: rss_kb_per_key=%.2f\n",
                    double(residentKb() - firstRss) / (2.0 * (terms - firstTerms)));
    }
    return 0;
}
