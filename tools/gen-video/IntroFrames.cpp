#include "tools/gen-video/IntroFrames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Random.h"

namespace assetgen::video {
namespace {

constexpr int kSpriteSize = 160;
constexpr int kFlyerCount = 28;
constexpr std::uint64_t kSeed = 0x1A7E0F1A5ull;
// Seconds each character takes to reach its place, and the closing fade.
constexpr double kFlightTime = 1.6;
constexpr double kFadeOutTime = 0.8;

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double easeOutCubic(double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1 - t;
    return 1 - u * u * u;
}

IntroFrames::Sprite digitSprite(const pictures::Font& font, char digit) {
    IntroFrames::Sprite sprite;
    sprite.size = kSpriteSize;
    const double capHeight = kSpriteSize * 0.62;
    sprite.coverage = font.render(std::string(1, digit), kSpriteSize, kSpriteSize,
                                  {capHeight, kSpriteSize / 2.0, (kSpriteSize + capHeight) / 2});
    return sprite;
}

IntroFrames::Sprite shapeSprite(const Shape& shape) {
    Canvas canvas(kSpriteSize, kSpriteSize, 1);
    canvas.fill(shape, Color{1, 1, 1, 1});
    const Image mask = canvas.toTemplate();
    IntroFrames::Sprite sprite;
    sprite.size = kSpriteSize;
    sprite.coverage.resize(std::size_t(kSpriteSize) * kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            sprite.coverage[std::size_t(y) * kSpriteSize + x] =
                mask.at(x, y)[mask.channels - 1] / 255.0f;
        }
    }
    return sprite;
}

std::vector<IntroFrames::Sprite> makeSprites(const pictures::Font& font) {
    std::vector<IntroFrames::Sprite> sprites;
    for (char digit = '0'; digit <= '9'; ++digit)
        sprites.push_back(digitSprite(font, digit));
    const double c = kSpriteSize / 2.0;
    const double arm = kSpriteSize * 0.3;
    const double stroke = kSpriteSize * 0.055;
    // +, -, x, divide, =
    sprites.push_back(shapeSprite(unite(segment({c - arm, c}, {c + arm, c}, stroke),
                                        segment({c, c - arm}, {c, c + arm}, stroke))));
    sprites.push_back(shapeSprite(segment({c - arm, c}, {c + arm, c}, stroke)));
    const double d = arm * 0.75;
    sprites.push_back(shapeSprite(unite(segment({c - d, c - d}, {c + d, c + d}, stroke),
                                        segment({c - d, c + d}, {c + d, c - d}, stroke))));
    sprites.push_back(shapeSprite(unite({segment({c - arm, c}, {c + arm, c}, stroke),
                                         circle({c, c - arm * 0.6}, stroke * 1.3),
                                         circle({c, c + arm * 0.6}, stroke * 1.3)})));
    sprites.push_back(
        shapeSprite(unite(segment({c - arm, c - arm * 0.35}, {c + arm, c - arm * 0.35}, stroke),
                          segment({c - arm, c + arm * 0.35}, {c + arm, c + arm * 0.35}, stroke))));
    return sprites;
}

}  // namespace

IntroFrames::IntroFrames(const pictures::Font& font, IntroSettings settings)
    : settings_(settings), sprites_(makeSprites(font)) {
    Random random(kSeed);
    const double w = settings_.width;
    const double h = settings_.height;
    const double unit = std::min(w, h);
    const double lastStart = std::max(0.1, settings_.seconds - kFlightTime - kFadeOutTime);
    const float palette[][3] = {
        {1.00f, 0.55f, 0.20f}, {0.25f, 0.85f, 0.80f}, {0.95f, 0.95f, 0.98f},
        {1.00f, 0.80f, 0.30f}, {0.55f, 0.45f, 1.00f},
    };
    for (int i = 0; i < kFlyerCount; ++i) {
        Flyer flyer;
        flyer.sprite = static_cast<int>(random.below(static_cast<std::uint32_t>(sprites_.size())));
        flyer.startTime = lastStart * i / (kFlyerCount - 1);
        // From a point on a circle around the screen to a ring about the middle.
        const double from = random.uniform() * 2 * std::numbers::pi;
        const double reach = std::hypot(w, h) * 0.6;
        flyer.startX = w / 2 + std::cos(from) * reach;
        flyer.startY = h / 2 + std::sin(from) * reach;
        const double to = from + std::numbers::pi * (0.6 + 0.8 * random.uniform());
        const double ring = unit * (0.12 + 0.55 * random.uniform());
        flyer.endX = w / 2 + std::cos(to) * ring;
        flyer.endY = h / 2 + std::sin(to) * ring * 1.4;
        flyer.turns = random.bipolar() * 1.5;
        flyer.scale = unit / 390.0 * (0.35 + 0.45 * random.uniform());
        const auto& color = palette[random.below(5)];
        flyer.r = color[0];
        flyer.g = color[1];
        flyer.b = color[2];
        flyers_.push_back(flyer);
    }
}

std::vector<double> IntroFrames::launchTimes() const {
    std::vector<double> times;
    for (const Flyer& flyer : flyers_)
        times.push_back(flyer.startTime);
    return times;
}

std::vector<std::uint8_t> IntroFrames::draw(int frameIndex) const {
    const int w = settings_.width;
    const int h = settings_.height;
    const double time = static_cast<double>(frameIndex) / settings_.framesPerSecond;
    std::vector<float> rgb(std::size_t(w) * h * 3);

    // Dark blue to violet from top to bottom, with a glow in the middle that breathes.
    const double glow = 0.5 + 0.5 * std::sin(time * 2.2);
    const double glowRadius = std::min(w, h) * 0.9;
    for (int y = 0; y < h; ++y) {
        const double t = static_cast<double>(y) / std::max(1, h - 1);
        for (int x = 0; x < w; ++x) {
            const double dx = x - w / 2.0;
            const double dy = (y - h / 2.0) * 0.7;
            const double g = std::max(0.0, 1 - std::hypot(dx, dy) / glowRadius);
            const double light = g * g * (0.05 + 0.05 * glow);
            float* p = &rgb[(std::size_t(y) * w + x) * 3];
            p[0] = static_cast<float>(0.035 + 0.07 * t + light);
            p[1] = static_cast<float>(0.04 + 0.02 * t + light * 0.6);
            p[2] = static_cast<float>(0.10 + 0.12 * t + light * 1.4);
        }
    }

    for (const Flyer& flyer : flyers_) {
        const double progress = (time - flyer.startTime) / kFlightTime;
        if (progress <= 0) continue;
        const double eased = easeOutCubic(progress);
        // After arriving the character keeps drifting and turning slowly.
        const double drift = std::max(0.0, time - flyer.startTime - kFlightTime);
        const double x = flyer.startX + (flyer.endX - flyer.startX) * eased +
                         std::sin(drift * 1.3 + flyer.turns) * 6;
        const double y = flyer.startY + (flyer.endY - flyer.startY) * eased - drift * 10;
        const double angle =
            flyer.turns * 2 * std::numbers::pi * (1 - eased) + drift * flyer.turns * 0.4;
        const double scale = flyer.scale * (0.6 + 0.4 * eased);
        const float color[3] = {flyer.r, flyer.g, flyer.b};
        drawSprite(rgb, sprites_[static_cast<std::size_t>(flyer.sprite)], x, y, angle, scale, color,
                   smoothstep(progress * 3));
    }

    // Closing fade to black.
    const double fade = 1 - smoothstep((time - (settings_.seconds - kFadeOutTime)) / kFadeOutTime);
    std::vector<std::uint8_t> bytes(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const double v = std::clamp(rgb[i] * fade, 0.0, 1.0);
        bytes[i] = static_cast<std::uint8_t>(std::lround(v * 255));
    }
    return bytes;
}

void IntroFrames::drawSprite(std::vector<float>& rgb, const Sprite& sprite, double centerX,
                             double centerY, double angle, double scale, const float color[3],
                             double alpha) const {
    if (alpha <= 0 || scale <= 0) return;
    const int w = settings_.width;
    const int h = settings_.height;
    const double half = sprite.size / 2.0 * scale * std::numbers::sqrt2;
    const int x0 = std::max(0, static_cast<int>(std::floor(centerX - half)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(centerX + half)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centerY - half)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(centerY + half)));
    const double c = std::cos(-angle) / scale;
    const double s = std::sin(-angle) / scale;
    const double mid = sprite.size / 2.0;
    auto sample = [&](int sx, int sy) -> float {
        if (sx < 0 || sy < 0 || sx >= sprite.size || sy >= sprite.size) return 0;
        return sprite.coverage[std::size_t(sy) * sprite.size + sx];
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Back into the sprite, sampled bilinearly.
            const double dx = x + 0.5 - centerX;
            const double dy = y + 0.5 - centerY;
            const double u = dx * c - dy * s + mid - 0.5;
            const double v = dx * s + dy * c + mid - 0.5;
            const int iu = static_cast<int>(std::floor(u));
            const int iv = static_cast<int>(std::floor(v));
            const double fu = u - iu;
            const double fv = v - iv;
            const double cover = (sample(iu, iv) * (1 - fu) + sample(iu + 1, iv) * fu) * (1 - fv) +
                                 (sample(iu, iv + 1) * (1 - fu) + sample(iu + 1, iv + 1) * fu) * fv;
            const double a = cover * alpha;
            if (a <= 0) continue;
            float* p = &rgb[(std::size_t(y) * w + x) * 3];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<float>(p[k] * (1 - a) + color[k] * a);
        }
    }
}

}  // namespace assetgen::video
