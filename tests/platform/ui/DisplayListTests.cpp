/*
 * Turns small view trees into display lists and checks which drawing commands come out, in which
 * order and with what geometry and colours. Most tests add views to the test window, call build(),
 * which prepares the frame before flattening the tree, and compare the kinds of commands before
 * reading single ones by index. The window's own background fill is command 0, so the views'
 * commands start at index 1. A command's rectangle is in the coordinates of the view that drew it,
 * and its transform carries that into the window; opacity is already multiplied into its colours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {
namespace {

using test::WindowTest;

// Gives each command type a short name, so that a whole list can be compared as strings. The decay
// strips the const and the reference from the visited type; without it no comparison would match.
// A type not listed here gives "?", which shows up as a mismatch in the tests.
std::string kindOf(const DisplayCommand& c) {
    return std::visit(
        [](const auto& command) -> std::string {
            using T = std::decay_t<decltype(command)>;
            if constexpr (std::is_same_v<T, FillRectCommand>) return "fill";
            if constexpr (std::is_same_v<T, StrokeRectCommand>) return "stroke";
            if constexpr (std::is_same_v<T, ImageCommand>) return "image";
            if constexpr (std::is_same_v<T, GlyphsCommand>) return "glyphs";
            if constexpr (std::is_same_v<T, PushClipCommand>) return "clip";
            if constexpr (std::is_same_v<T, PopClipCommand>) return "unclip";
            if constexpr (std::is_same_v<T, ViewContentCommand>) return "content";
            return "?";
        },
        c);
}

// Keeps the painting order, so comparing the result checks both which commands exist and what
// covers what.
std::vector<std::string> kinds(const DisplayList& list) {
    std::vector<std::string> out;
    for (const auto& c : list.commands)
        out.push_back(kindOf(c));
    return out;
}

class DisplayListTest : public WindowTest {
protected:
    void SetUp() override { window->setScale(2); }
    // The scale is read from the window at each call, so a test can change it between two builds.
    DisplayList build() {
        window->prepareFrame();
        return buildDisplayList(*window, window->scale());
    }
};

// The colour type's own default is opaque black; what nobody coloured must still draw nothing.
TEST(DisplayDefaults, UncolouredViewsAndCommandsAreClear) {
    auto view = std::make_shared<View>();
    EXPECT_TRUE(view->backgroundColor().isClear());
    EXPECT_TRUE(view->presentation().backgroundColor.isClear());
    // A presentation made on its own is checked too, apart from the one a view hands out.
    EXPECT_TRUE(ViewPresentation{}.backgroundColor.isClear());
    EXPECT_TRUE(ViewPresentation{}.borderColor.isClear());
    EXPECT_TRUE(FillRectCommand{}.color.isClear());
    EXPECT_TRUE(StrokeRectCommand{}.color.isClear());
    EXPECT_TRUE(GlyphsCommand{}.color.isClear());
}

TEST_F(DisplayListTest, SmallTreeInPaintersOrder) {
    auto card = addView(Rect(10, 20, 100, 50));
    card->setBackgroundColor(Color::rgba(1, 0, 0, 1));
    card->setCornerRadius(8);
    card->setClipsToBounds(true);
    card->setBorderWidth(2);
    card->setBorderColor(Color::rgba(0, 0, 1, 1));
    // Half opacity on the card also applies to its border and to the views inside it, as the
    // colours below show.
    card->setAlpha(0.5);
    auto badge = addView(Rect(0, 0, 10, 10), card.get());
    badge->setBackgroundColor(Color::rgba(0, 1, 0, 1));
    badge->setTransform(AffineTransform::scale(2, 2));
    auto hidden = addView(Rect(0, 0, 10, 10), card.get());
    hidden->setBackgroundColor(Color::white());
    hidden->setHidden(true);
    auto transparent = addView(Rect(0, 0, 10, 10), card.get());
    transparent->setBackgroundColor(Color::white());
    transparent->setAlpha(0);
    addView(Rect(0, 0, 5, 5), card.get());  // no background: draws nothing

    DisplayList list = build();
    EXPECT_EQ(list.size, (Size{390, 844}));
    EXPECT_EQ(list.scale, 2);
    // The window's fill, the card's fill, the clip around its children, the badge, the end of the
    // clip, then the card's border. The border comes after the children so that it lies over them,
    // and outside the clip so that it is not cut. The hidden, the fully transparent and the
    // uncoloured child add no command.
    EXPECT_EQ(kinds(list),
              (std::vector<std::string>{"fill", "fill", "clip", "fill", "unclip", "stroke"}));

    const auto& window_ = std::get<FillRectCommand>(list.commands[0]);
    EXPECT_EQ(window_.color, Color::black());
    const auto& cardFill = std::get<FillRectCommand>(list.commands[1]);
    // The rectangle starts at (0, 0) although the card sits at (10, 20): the position is in the
    // transform, checked below.
    EXPECT_EQ(cardFill.rect, Rect(0, 0, 100, 50));
    EXPECT_EQ(cardFill.cornerRadius, 8);
    EXPECT_EQ(cardFill.color, Color::rgba(1, 0, 0, 0.5f));
    EXPECT_EQ(cardFill.transform.apply(Point{0, 0}), (Point{10, 20}));
    const auto& clip = std::get<PushClipCommand>(list.commands[2]);
    EXPECT_EQ(clip.rect, Rect(0, 0, 100, 50));
    const auto& badgeFill = std::get<FillRectCommand>(list.commands[3]);
    EXPECT_EQ(badgeFill.color.a, 0.5f);  // inherits the card's opacity
    // Scaled by 2 about its centre (5, 5) in the card, which sits at (10, 20).
    EXPECT_EQ(badgeFill.transform.apply(Point{0, 0}), (Point{5, 15}));
    // The corner (10, 10) is 5 from the centre on each axis, which doubles to 10 and gives (15,
    // 15) in the card; adding the card's (10, 20) gives (25, 35).
    EXPECT_EQ(badgeFill.transform.apply(Point{10, 10}), (Point{25, 35}));
    const auto& border = std::get<StrokeRectCommand>(list.commands[5]);
    EXPECT_EQ(border.lineWidth, 2);
    EXPECT_EQ(border.color, Color::rgba(0, 0, 1, 0.5f));
}

TEST_F(DisplayListTest, UsesPresentationValues) {
    auto view = addView(Rect(0, 0, 100, 100));
    view->setBackgroundColor(Color::white());
    view->setAlpha(0);
    // The curve is linear so that half the time is half the way, which makes the values below
    // exact enough to check.
    View::animate(1.0, 0, AnimationOptions{AnimationCurve::linear}, [&] {
        view->setAlpha(1);
        view->setCenter({150, 50});
    });
    loop().advance(0.5);
    DisplayList list = build();
    ASSERT_EQ(list.commands.size(), 2u);
    const auto& fill = std::get<FillRectCommand>(list.commands[1]);
    // The model already holds the end values, opacity 1 and centre x 150. Halfway the opacity is
    // 0.5 and the centre is at x = 100, so the left edge of the 100-point view is at 50 and not at
    // 100.
    EXPECT_NEAR(fill.color.a, 0.5, 1e-6);
    EXPECT_NEAR(fill.transform.apply(Point{0, 0}).x, 50, 1e-9);
}

TEST_F(DisplayListTest, TemplateImagesAreTintedAndStretchableOnesComeInNineParts) {
    // Four bytes for each of the 60 x 60 pixels, all at 255. The cast makes the product a
    // std::size_t from the start.
    auto pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(60) * 60 * 4, 255);
    auto picture = Image::fromPixels(60, 60, pixels, 3);  // 20 x 20 points
    auto imageView =
        std::make_shared<ImageView>(picture->withRenderingMode(ImageRenderingMode::alwaysTemplate));
    imageView->setFrame(Rect(0, 0, 40, 20));
    imageView->setContentMode(ContentMode::scaleAspectFit);
    imageView->setTintColor(Color::rgba(1, 0.5f, 0, 1));
    window->addSubview(imageView);
    // The same picture without template rendering: its tint colour is set as well, but must not
    // reach the command.
    auto plain = std::make_shared<ImageView>(picture);
    plain->setFrame(Rect(0, 100, 20, 20));
    plain->setTintColor(Color::white());
    window->addSubview(plain);

    DisplayList list = build();
    ASSERT_EQ(kinds(list), (std::vector<std::string>{"fill", "image", "image"}));
    const auto& tinted = std::get<ImageCommand>(list.commands[1]);
    // The 20 x 20 picture already fits the height of 20, so it keeps its size and is centred in
    // the width: (40 - 20) / 2 = 10. Destinations are in points, while sources are in pixels of
    // the picture.
    EXPECT_EQ(tinted.dest, Rect(10, 0, 20, 20));
    EXPECT_EQ(tinted.source, Rect(0, 0, 60, 60));
    ASSERT_TRUE(tinted.tint.has_value());
    EXPECT_EQ(*tinted.tint, Color::rgba(1, 0.5f, 0, 1));
    EXPECT_FALSE(std::get<ImageCommand>(list.commands[2]).tint.has_value());

    // Caps of 5 points (15 pixels) left and right, none at the top and bottom.
    imageView->setImage(
        picture->withRenderingMode(ImageRenderingMode::alwaysTemplate)->resizable({0, 5, 0, 5}));
    imageView->setFrame(Rect(0, 0, 100, 30));
    // Takes the second image away so that the loop below collects just the parts of the stretched
    // one.
    plain->removeFromSuperview();
    list = build();
    std::vector<Rect> dests, sources;
    for (const auto& c : list.commands) {
        if (const auto* image = std::get_if<ImageCommand>(&c)) {
            dests.push_back(image->dest);
            sources.push_back(image->source);
        }
    }
    // Rows of zero height are left out: one row of three parts.
    EXPECT_EQ(dests,
              (std::vector<Rect>{Rect(0, 0, 5, 30), Rect(5, 0, 90, 30), Rect(95, 0, 5, 30)}));
    // In pixels the caps take 5 x 3 = 15 on each side and leave 60 - 30 = 30 for the middle. On
    // screen the caps keep their 5 points and the middle stretches to 100 - 10 = 90.
    EXPECT_EQ(sources,
              (std::vector<Rect>{Rect(0, 0, 15, 60), Rect(15, 0, 30, 60), Rect(45, 0, 15, 60)}));
}

TEST_F(DisplayListTest, TextBecomesGlyphQuadsAtTheWindowScale) {
    auto label = std::make_shared<Label>("12");
    label->setFont(Font::namedOrSystem("NeumaticGothic-Bold", 48));
    label->setTextColor(Color::white());
    label->setFrame(Rect(0, 0, 200, 60));
    window->addSubview(label);

    // Builds the list at the given scale and gathers the quads of all glyph commands into one
    // vector, however many commands the text was split into.
    auto quadsAt = [&](double scale) {
        window->setScale(scale);
        DisplayList list = build();
        std::vector<GlyphQuad> quads;
        for (const auto& c : list.commands) {
            if (const auto* g = std::get_if<GlyphsCommand>(&c)) {
                EXPECT_EQ(g->color, Color::white());
                quads.insert(quads.end(), g->quads.begin(), g->quads.end());
            }
        }
        EXPECT_NE(list.atlas, nullptr);
        return quads;
    };
    auto at2 = quadsAt(2);
    auto at3 = quadsAt(3);
    // One quad for each of the two digits. The test stops here on any other number, since the
    // lines below index into both vectors.
    ASSERT_EQ(at2.size(), 2u);
    ASSERT_EQ(at3.size(), 2u);
    // About the same size in points, made from more pixels at 3×.
    EXPECT_NEAR(at2[0].dest.height(), at3[0].dest.height(), 1.0);
    // These heights are in atlas pixels, so they grow with the scale: 3 / 2 = 1.5. The tolerance
    // leaves room for sizes in whole pixels.
    EXPECT_NEAR(static_cast<double>(at3[0].height) / at2[0].height, 1.5, 0.05);
    EXPECT_LT(at2[0].dest.maxX(), at2[1].dest.maxX());
    // A quad names its page by index, and its pixel rectangle must end within that page.
    for (const auto& q : at3) {
        const AtlasPage& page = GlyphAtlas::shared().pages()[q.page];
        EXPECT_LE(q.x + q.width, page.width);
        EXPECT_LE(q.y + q.height, page.height);
    }
}

TEST_F(DisplayListTest, StrokedAndShadowedTextDrawsShadowFillThenStroke) {
    auto label = std::make_shared<Label>();
    TextAttributes a;
    a.font = Font::namedOrSystem("NeumaticGothic-Bold", 36);
    a.color = Color::white();
    // A negative width asks for a fill and a stroke together, so with the shadow the text is drawn
    // in three passes.
    a.strokeWidth = -2;
    a.strokeColor = Color::black();
    a.shadow = TextShadow{Color::rgba(0, 0, 0, 0.5f), {1, 1}, 0};
    label->setAttributedText(AttributedString("Tap", a));
    label->setFrame(Rect(0, 0, 300, 50));
    window->addSubview(label);
    DisplayList list = build();
    std::vector<Color> colors;
    for (const auto& c : list.commands) {
        if (const auto* g = std::get_if<GlyphsCommand>(&c)) colors.push_back(g->color);
    }
    // Each pass has its own colour, so the colours in list order tell the order of the passes. The
    // stroke comes last and lies over the fill.
    EXPECT_EQ(colors,
              (std::vector<Color>{Color::rgba(0, 0, 0, 0.5f), Color::white(), Color::black()}));

    // A positive width strokes only.
    a.strokeWidth = 3;
    // Without the shadow, the stroke's black is the one colour that can remain.
    a.shadow.reset();
    label->setAttributedText(AttributedString("Tap", a));
    list = build();
    colors.clear();
    for (const auto& c : list.commands) {
        if (const auto* g = std::get_if<GlyphsCommand>(&c)) colors.push_back(g->color);
    }
    EXPECT_EQ(colors, (std::vector<Color>{Color::black()}));
}

// Draws two rings on the same radius. The black one reaches from 22 to 27 and the white one over
// it from 23 to 26, which leaves a black edge one point wide on either side.
struct CircleView : View {
    void drawContent(DisplayContext& context) const override {
        context.strokeCircle(bounds().center(), 24.5, Color::black(), 5);
        context.strokeCircle(bounds().center(), 24.5, Color::white(), 3);
    }
};

TEST_F(DisplayListTest, ViewsDrawTheirOwnContent) {
    auto circle = std::make_shared<CircleView>();
    circle->setFrame(Rect(0, 0, 55, 55));
    window->addSubview(circle);
    DisplayList list = build();
    ASSERT_EQ(kinds(list), (std::vector<std::string>{"fill", "stroke", "stroke"}));
    const auto& ring = std::get<StrokeRectCommand>(list.commands[1]);
    // The band of width 5 is centred on the radius 24.5.
    EXPECT_EQ(ring.rect, Rect(0.5, 0.5, 54, 54));
    // The outer radius is 24.5 + 5 / 2 = 27. Around the centre 27.5 that gives a square from 0.5
    // to 54.5, and corners rounded by half its side of 54 make it a circle.
    EXPECT_EQ(ring.cornerRadius, 27);
    EXPECT_EQ(ring.lineWidth, 5);
}

// Draws its content as vertical gradients: a fill, a stroke, and a fill of one colour.
struct GradientView : View {
    void drawContent(DisplayContext& context) const override {
        // The first colour is the top one and the second the bottom one, as the commands checked
        // below show.
        context.fillRect(Rect(0, 0, 20, 40), Color::white(), Color::black(), 4);
        context.strokeRect(Rect(0, 0, 20, 40), Color::white(), Color::clear(), 2, 4);
        context.fillRect(Rect(0, 0, 20, 40), Color::white(), Color::white(), 0);
    }
};

TEST_F(DisplayListTest, GradientsKeepBothColoursWithTheViewsOpacity) {
    auto view = std::make_shared<GradientView>();
    view->setFrame(Rect(0, 0, 20, 40));
    view->setAlpha(0.5);
    window->addSubview(view);
    DisplayList list = build();
    // The view has no background, so the three commands after the window's fill are the ones from
    // drawContent, in the order of its calls.
    ASSERT_EQ(kinds(list), (std::vector<std::string>{"fill", "fill", "stroke", "fill"}));
    const auto& fill = std::get<FillRectCommand>(list.commands[1]);
    // The view's opacity of 0.5 is applied to both ends of the gradient: opaque white and opaque
    // black each come out half transparent.
    EXPECT_EQ(fill.color, Color::gray(1, 0.5f));
    EXPECT_EQ(fill.bottomColor, Color::gray(0, 0.5f));
    EXPECT_EQ(fill.cornerRadius, 4);
    const auto& stroke = std::get<StrokeRectCommand>(list.commands[2]);
    // A clear end stays clear under the opacity, and is still kept as a second colour.
    EXPECT_EQ(stroke.bottomColor, Color::clear());
    EXPECT_EQ(stroke.lineWidth, 2);
    // The same colour at both ends is a plain fill.
    EXPECT_FALSE(std::get<FillRectCommand>(list.commands[3]).bottomColor);
}

TEST_F(DisplayListTest, ABoundsOriginShiftsWhatIsDrawnInside) {
    auto parent = addView(Rect(10, 10, 100, 100));
    // Moves the origin of the parent's own coordinates, as scrolling by 40 points does; the size
    // stays the same.
    parent->setBounds(Rect(0, 40, 100, 100));
    parent->setClipsToBounds(true);
    auto child = addView(Rect(0, 50, 20, 20), parent.get());
    child->setBackgroundColor(Color::white());
    DisplayList list = build();
    ASSERT_EQ(kinds(list), (std::vector<std::string>{"fill", "clip", "fill", "unclip"}));
    const auto& clip = std::get<PushClipCommand>(list.commands[1]);
    // The clip covers the parent's place in the window, so the shifted origin must cancel out in
    // it.
    EXPECT_EQ(clip.transform.apply(clip.rect), Rect(10, 10, 100, 100));
    const auto& fill = std::get<FillRectCommand>(list.commands[2]);
    // The child is at y = 50, which is 50 - 40 = 10 below the parent's visible top; with the
    // parent at y = 10 in the window that makes 20.
    EXPECT_EQ(fill.transform.apply(fill.rect), Rect(10, 20, 20, 20));
}

// Inside a clipping view, views wholly outside what it shows are left out (scrolled-away rows);
// a view that may draw beyond its bounds (it has subviews and does not clip) is kept.
TEST_F(DisplayListTest, ViewsOutsideTheirClipAreLeftOut) {
    auto clip = addView(Rect(0, 0, 100, 100));
    clip->setClipsToBounds(true);
    auto inside = addView(Rect(10, 10, 20, 20), clip.get());
    auto outside = addView(Rect(150, 10, 20, 20), clip.get());
    auto clippedOutside = addView(Rect(10, 300, 20, 20), clip.get());
    // Since this view clips, nothing inside it can show either, so it is dropped with its white
    // child and adds no clip pair of its own.
    clippedOutside->setClipsToBounds(true);
    addView(Rect(0, 0, 10, 10), clippedOutside.get())->setBackgroundColor(Color::white());
    auto overhanging = addView(Rect(200, 0, 10, 10), clip.get());
    // Lies at 200 - 195 = 5 in the clipping view, so it is visible although its parent is wholly
    // outside. Dropping the parent by its frame alone would lose it.
    auto reachesBack = addView(Rect(-195, 5, 10, 10), overhanging.get());
    for (auto* v : {inside.get(), outside.get(), reachesBack.get()})
        v->setBackgroundColor(Color::white());
    DisplayList list = build();
    // The two fills inside the clip belong to "inside" and "reachesBack". The clipping view and
    // "overhanging" have no background and draw nothing themselves.
    ASSERT_EQ(kinds(list), (std::vector<std::string>{"fill", "clip", "fill", "fill", "unclip"}));
    const auto& first = std::get<FillRectCommand>(list.commands[2]);
    EXPECT_EQ(first.transform.apply(first.rect), Rect(10, 10, 20, 20));
    const auto& second = std::get<FillRectCommand>(list.commands[3]);
    EXPECT_EQ(second.transform.apply(second.rect), Rect(5, 5, 10, 10));
    // Outside any clipping view nothing is left out.
    outside->removeFromSuperview();
    window->addSubview(outside);
    // The five commands from before, plus the fill of the view that now sits directly in the
    // window.
    EXPECT_EQ(kinds(build()).size(), 6u);
}

}  // namespace
}  // namespace ui
