#include "platform/render/DisplayListDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "platform/ui/Image.h"

namespace render {
namespace {

// FNV-1a over the values a command's pixels depend on.
class Fingerprint {
public:
    template <typename T>
    void add(const T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            hash_ ^= b;
            hash_ *= 1099511628211ull;
        }
    }
    void add(const ui::AffineTransform& t) {
        for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
            add(v);
    }
    void add(const ui::Rect& r) {
        for (double v : {r.minX(), r.minY(), r.width(), r.height()})
            add(v);
    }
    void add(const ui::Color& c) {
        for (float v : {c.r, c.g, c.b, c.a})
            add(v);
    }
    void add(const std::optional<ui::Color>& c) {
        add(c.has_value());
        if (c) add(*c);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The pixels a rectangle under a transform can touch, with room for smoothed edges.
class Boxes {
public:
    Boxes(double scale, int width, int height) : scale_(scale), frame_{0, 0, width, height} {}

    PixelBox of(const ui::AffineTransform& t, const ui::Rect& rect) const {
        ui::Rect r = t.apply(rect);
        double x0 = r.minX() * scale_, y0 = r.minY() * scale_;
        double x1 = r.maxX() * scale_, y1 = r.maxY() * scale_;
        // Transforms that break down reach anywhere.
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
            return frame_;
        auto clamp = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
        PixelBox box{clamp(std::floor(x0)), clamp(std::floor(y0)), clamp(std::ceil(x1)),
                     clamp(std::ceil(y1))};
        return box.outset(kEdge).intersection(frame_);
    }
    const PixelBox& frame() const { return frame_; }

private:
    // Smoothed edges reach a pixel and a half beyond a shape.
    static constexpr int kEdge = 2;
    double scale_;
    PixelBox frame_;
};

template <typename T>
void describeCommand(const T& c, Fingerprint& f, const Boxes& boxes, PixelBox& box) {
    if constexpr (std::is_same_v<T, ui::FillRectCommand>) {
        f.add(1);
        f.add(c.transform);
        f.add(c.rect);
        f.add(c.cornerRadius);
        f.add(c.color);
        f.add(c.bottomColor);
        box = boxes.of(c.transform, c.rect);
    } else if constexpr (std::is_same_v<T, ui::StrokeRectCommand>) {
        f.add(2);
        f.add(c.transform);
        f.add(c.rect);
        f.add(c.cornerRadius);
        f.add(c.lineWidth);
        f.add(c.color);
        f.add(c.bottomColor);
        box = boxes.of(c.transform, c.rect);
    } else if constexpr (std::is_same_v<T, ui::ImageCommand>) {
        f.add(3);
        f.add(c.transform);
        // Pixels never change under an id; the mode decides how they are drawn.
        f.add(c.image ? c.image->pixelsId() : 0);
        f.add(c.image ? c.image->renderingMode() : ui::ImageRenderingMode::automatic);
        f.add(c.dest);
        f.add(c.source);
        f.add(c.tint);
        f.add(c.alpha);
        box = boxes.of(c.transform, c.dest);
    } else if constexpr (std::is_same_v<T, ui::GlyphsCommand>) {
        // Atlas pages only grow: a glyph's place keeps its bitmap.
        f.add(4);
        f.add(c.transform);
        f.add(c.color);
        for (const ui::GlyphQuad& q : c.quads) {
            for (int v : {q.page, q.x, q.y, q.width, q.height})
                f.add(v);
            f.add(q.dest);
            box = box.united(boxes.of(c.transform, q.dest));
        }
    } else if constexpr (std::is_same_v<T, ui::PushClipCommand>) {
        f.add(5);
        f.add(c.transform);
        f.add(c.rect);
        f.add(c.cornerRadius);
        box = boxes.of(c.transform, c.rect);
    } else if constexpr (std::is_same_v<T, ui::PopClipCommand>) {
        f.add(6);
    } else if constexpr (std::is_same_v<T, ui::ViewContentCommand>) {
        f.add(7);
        f.add(c.transform);
        f.add(c.rect);
        f.add(c.alpha);
        f.add(c.view);
        box = boxes.of(c.transform, c.rect);
    }
}

// Boxes kept of one list's changes before they meet the scenes' (merging is quadratic).
constexpr std::size_t kMaxKept = 8;

// Which of `values` belong to one longest increasing run of them (patience sorting).
std::vector<bool> keptInOrder(const std::vector<std::size_t>& values) {
    std::vector<std::size_t> tails;  // indices into values: the smallest tail of each length
    std::vector<std::ptrdiff_t> before(values.size(), -1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&](std::size_t t, std::size_t v) { return values[t] < v; });
        if (at != tails.begin()) before[i] = static_cast<std::ptrdiff_t>(*(at - 1));
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<bool> kept(values.size(), false);
    for (auto i = tails.empty() ? std::ptrdiff_t{-1} : static_cast<std::ptrdiff_t>(tails.back());
         i >= 0; i = before[static_cast<std::size_t>(i)]) {
        kept[static_cast<std::size_t>(i)] = true;
    }
    return kept;
}

}  // namespace

DisplayListDamage::Frame DisplayListDamage::describe(const ui::DisplayList& list, int width,
                                                     int height) {
    Frame frame;
    Fingerprint whole;
    whole.add(width);
    whole.add(height);
    whole.add(list.scale);
    whole.add(list.clearColor);
    whole.add(list.atlas);
    frame.fingerprint = whole.value();
    const Boxes boxes(list.scale > 0 ? list.scale : 1, width, height);
    frame.entries.reserve(list.commands.size());
    // What is drawn inside a clip depends on the clip: each command's fingerprint holds the
    // clips around it, and its box is cut to theirs.
    struct Scope {
        std::uint64_t fingerprint;
        PixelBox box;
    };
    std::vector<Scope> scopes{{0, boxes.frame()}};
    for (const ui::DisplayCommand& command : list.commands) {
        Fingerprint f;
        f.add(scopes.back().fingerprint);
        Entry entry;
        std::visit([&](const auto& c) { describeCommand(c, f, boxes, entry.box); }, command);
        entry.fingerprint = f.value();
        entry.box = entry.box.intersection(scopes.back().box);
        entry.isClip = std::holds_alternative<ui::PushClipCommand>(command) ||
                       std::holds_alternative<ui::PopClipCommand>(command);
        if (std::holds_alternative<ui::PushClipCommand>(command)) {
            scopes.push_back({entry.fingerprint, entry.box});
        } else if (std::holds_alternative<ui::PopClipCommand>(command) && scopes.size() > 1) {
            scopes.pop_back();
        }
        frame.entries.push_back(entry);
    }
    return frame;
}

void DisplayListDamage::update(const ui::DisplayList& list, int width, int height,
                               DamageRegion& damage) {
    Frame next = describe(list, width, height);
    const PixelBox whole{0, 0, width, height};
    if (!hasLast_ || last_.fingerprint != next.fingerprint) {
        damage.add(whole);
        last_ = std::move(next);
        hasLast_ = true;
        return;
    }
    // The earliest unmatched command of the last frame with the same fingerprint is taken.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> unmatched;
    for (std::size_t i = last_.entries.size(); i-- > 0;)
        unmatched[last_.entries[i].fingerprint].push_back(i);
    std::vector<bool> matched(last_.entries.size(), false);
    DamageRegion found;
    // Commands found in both lists: their places in the last list, in the new list's order.
    std::vector<std::size_t> common, commonInNext;
    for (std::size_t n = 0; n < next.entries.size(); ++n) {
        const Entry& entry = next.entries[n];
        auto it = unmatched.find(entry.fingerprint);
        if (it == unmatched.end() || it->second.empty()) {
            found.add(entry.box);
            continue;
        }
        std::size_t index = it->second.back();
        it->second.pop_back();
        matched[index] = true;
        common.push_back(index);
        commonInNext.push_back(n);
    }
    for (std::size_t i = 0; i < last_.entries.size(); ++i) {
        if (!matched[i]) found.add(last_.entries[i].box);
    }
    // The longest run of common commands that kept their order draws as before; the others
    // moved, and can change what lies under or over them, within their boxes. A clip that
    // moved changes what is inside it: all of the frame.
    bool clipMoved = false;
    const std::vector<bool> kept = keptInOrder(common);
    for (std::size_t k = 0; k < common.size(); ++k) {
        if (kept[k]) continue;
        const Entry& moved = next.entries[commonInNext[k]];
        if (moved.isClip) clipMoved = true;
        found.add(moved.box);
    }
    if (clipMoved) {
        damage.add(whole);
    } else {
        for (const PixelBox& box : found.merged(whole, kMaxKept))
            damage.add(box);
    }
    last_ = std::move(next);
}

void DisplayListDamage::forget() {
    hasLast_ = false;
    last_ = {};
}

}  // namespace render
