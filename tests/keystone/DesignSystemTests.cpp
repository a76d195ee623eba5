/*
 * Pins down the design system's fonts, its text styles and the helpers that put them on labels and
 * buttons. Two tables spell out the expected fonts and styles in full and are compared with what
 * DSType reports, so a changed size or kerning has to be changed here too. The styling tests set a
 * colour, text or alignment first and then check what a helper keeps and what it replaces. The
 * last test swaps the main screen to find the width at which a screen stops being small.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keystone/CustomButton.h"
#include "keystone/DSType.h"
#include "keystone/Styling.h"
#include "platform/ui/Screen.h"

namespace keystone {
namespace {

using Face = DSType::Face;
using Style = DSType::Style;

TEST(DSType, FontConstants) {
    struct Row {
        Face face;
        const char* name;
        // The whole list in order, as it is compared with DSType::sizes() element by element.
        std::vector<int> sizes;
    };
    const Row rows[] = {
        {Face::neumaticGothicBold, "NeumaticGothic-Bold", {14, 24, 28, 30, 36, 40, 48}},
        {Face::neueMaticCompressedBold,
         "NeueMaticCompressed-Bold",
         {60, 72, 80, 100, 120, 130, 140, 180}},
        {Face::foundersGroteskBold, "FoundersGrotesk-Bold", {16, 24, 30, 32, 50}},
        {Face::foundersGroteskRegular, "FoundersGrotesk-Regular", {16, 18}},
        {Face::jetBrainsMonoRegular, "JetBrainsMono-Regular", {12, 14, 16}},
        {Face::jetBrainsMonoExtraBold, "JetBrainsMono-ExtraBold", {14}},
    };
    // Ties the table to the code: a face added to DSType without a row here fails at once.
    ASSERT_EQ(std::size(rows), DSType::kFaces.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DSType::fontName(row.face), row.name);
        auto sizes = DSType::sizes(row.face);
        EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.end()), row.sizes);
        for (int size : row.sizes) {
            auto font = DSType::font(row.face, size);
            // Stops before the font is dereferenced below if a listed size yields none.
            ASSERT_TRUE(font.has_value());
            EXPECT_TRUE(font->isValid());
            EXPECT_EQ(font->name(), row.name);
            EXPECT_EQ(font->pointSize(), size);
        }
        // 13 is in none of the lists above. A size that is not listed gives no font, and it is not
        // rounded to a near one.
        EXPECT_FALSE(DSType::font(row.face, 13).has_value());
    }
    // Made once: every use gets the same font.
    EXPECT_EQ(&DSType::neumaticGothicBold(48), &DSType::neumaticGothicBold(48));
    EXPECT_EQ(DSType::neumaticGothicBold(36).pointSize(), 36);
    EXPECT_EQ(DSType::jetBrainsMonoRegular(12).name(), "JetBrainsMono-Regular");
}

TEST(DSType, TextStyles) {
    struct Row {
        Style style;
        const char* name;
        // The font that the style names, before its bold flag is taken into account.
        const char* font;
        double size;
        bool bold;
        double kerning;
        // The face that results once the bold flag is applied. FoundersGrotesk-Regular turns into
        // FoundersGrotesk-Bold and JetBrainsMono-Regular into JetBrainsMono-ExtraBold, while
        // NeumaticGothic-Bold stays as it is with or without the flag.
        const char* face;
    };
    const Row rows[] = {
        {Style::heroLargeFGVM, "heroLargeFGVM", "FoundersGrotesk-Regular", 128, true, 0,
         "FoundersGrotesk-Bold"},
        {Style::heroMediumFGVM, "heroMediumFGVM", "FoundersGrotesk-Regular", 64, true, 0,
         "FoundersGrotesk-Bold"},
        {Style::heroSmallFGVM, "heroSmallFGVM", "FoundersGrotesk-Regular", 48, true, 0,
         "FoundersGrotesk-Bold"},
        {Style::heroMediumVM, "heroMediumVM", "NeumaticCompressed-Bold", 80, false, 0,
         "NeumaticCompressed-Bold"},
        {Style::titleXLargeFGVM, "titleXLargeFGVM", "FoundersGrotesk-Regular", 32, true, 0,
         "FoundersGrotesk-Bold"},
        {Style::titleXLargeRegularFGVM, "titleXLargeRegularFGVM", "FoundersGrotesk-Regular", 32,
         false, 0, "FoundersGrotesk-Regular"},
        {Style::titleLargeFGVM, "titleLargeFGVM", "FoundersGrotesk-Regular", 24, true, 0,
         "FoundersGrotesk-Bold"},
        {Style::titleMediumFGVM, "titleMediumFGVM", "FoundersGrotesk-Regular", 20, true, 0,
         "FoundersGrotesk-Bold"},
        {Style::titleXLargeVM, "titleXLargeVM", "NeumaticGothic-Bold", 36, true, 0.32,
         "NeumaticGothic-Bold"},
        {Style::titleLargeVM, "titleLargeVM", "NeumaticGothic-Bold", 32, true, 0.32,
         "NeumaticGothic-Bold"},
        {Style::titleMediumVM, "titleMediumVM", "NeumaticGothic-Bold", 24, true, 0.48,
         "NeumaticGothic-Bold"},
        {Style::bodyXLargeFGVM, "bodyXLargeFGVM", "FoundersGrotesk-Regular", 20, false, 0,
         "FoundersGrotesk-Regular"},
        {Style::bodyLargeFGVM, "bodyLargeFGVM", "FoundersGrotesk-Regular", 18, false, 0,
         "FoundersGrotesk-Regular"},
        {Style::bodyMediumFGVM, "bodyMediumFGVM", "FoundersGrotesk-Regular", 16, false, 0,
         "FoundersGrotesk-Regular"},
        {Style::bodySmallFGVM, "bodySmallFGVM", "FoundersGrotesk-Regular", 12, false, 0.24,
         "FoundersGrotesk-Regular"},
        {Style::labelXLargeVM, "labelXLargeVM", "JetBrainsMono-Regular", 16, false, 0.32,
         "JetBrainsMono-Regular"},
        {Style::labelLargeVM, "labelLargeVM", "JetBrainsMono-Regular", 14, false, 0.42,
         "JetBrainsMono-Regular"},
        {Style::labelMediumVM, "labelMediumVM", "JetBrainsMono-Regular", 12, false, 0.36,
         "JetBrainsMono-Regular"},
        {Style::labelSmallVM, "labelSmallVM", "JetBrainsMono-Regular", 10, false, 0.5,
         "JetBrainsMono-Regular"},
        {Style::arcadeXLargeVM, "arcadeXLargeVM", "JetBrainsMono-Regular", 32, true, 0,
         "JetBrainsMono-ExtraBold"},
    };
    // A style without a row would go unchecked, so the number of rows has to equal the number of
    // styles.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(DSType::kStyleCount));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto& style = DSType::textStyle(row.style);
        EXPECT_EQ(style.name, row.name);
        EXPECT_EQ(style.fontName, row.font);
        EXPECT_EQ(style.size, row.size);
        EXPECT_EQ(style.bold, row.bold);
        EXPECT_EQ(style.kerning, row.kerning);
        // Goes through the real font lookup, so it checks the resulting face and not just the
        // values stored in the style.
        ui::Font font = DSType::styleFont(row.style);
        EXPECT_EQ(font.name(), row.face);
        EXPECT_EQ(font.pointSize(), row.size);
        auto attributes = DSType::attributes(row.style, ui::Color::white());
        // Kerning is not part of the font, so text gets it only when these attributes are used.
        EXPECT_EQ(attributes.kern, row.kerning);
        EXPECT_EQ(attributes.color, ui::Color::white());
    }
}

TEST(DSType, ApplyingAStyleKeepsTextColourAndAlignment) {
    ui::Label label("Skins");
    label.setTextColor(ui::Color::rgba(1, 0, 0));
    label.setTextAlignment(ui::TextAlignment::right);
    // The style comes with a font and kerning but no colour or alignment, so those set above have
    // to be carried over into the new attributed text.
    DSType::apply(Style::labelLargeVM, label);
    // One run means that the style covers the whole text. The check also guards front(), which
    // must not be called on an empty list.
    ASSERT_EQ(label.attributedText().runs.size(), 1u);
    const auto& run = label.attributedText().runs.front();
    EXPECT_EQ(run.text, "Skins");
    EXPECT_EQ(run.attributes.kern, 0.42);
    EXPECT_EQ(run.attributes.font.name(), "JetBrainsMono-Regular");
    EXPECT_EQ(run.attributes.font.pointSize(), 14);
    EXPECT_EQ(run.attributes.color, ui::Color::rgba(1, 0, 0));
    EXPECT_EQ(label.textAlignment(), ui::TextAlignment::right);
}

TEST(Styling, ButtonTitles) {
    auto button = CustomButton::make({});
    const ui::Color red = ui::Color::rgba(1, 0, 0);
    EXPECT_EQ(button->btn()->titleColor(ui::control_state::kNormal), ui::Color::white());
    button->btn()->setTitleColor(red);
    // Dimming works on whatever colour the title has now: red keeps its channels and drops to an
    // alpha of 0.4. Undimming brings the same red back, while whiteButtonTitle() replaces the
    // colour.
    Styling::dimButtonTitle(*button);
    EXPECT_EQ(button->btn()->titleColor(ui::control_state::kNormal), red.withAlpha(0.4f));
    Styling::undimButtonTitle(*button);
    EXPECT_EQ(button->btn()->titleColor(ui::control_state::kNormal), red);
    Styling::whiteButtonTitle(*button);
    EXPECT_EQ(button->btn()->titleColor(ui::control_state::kNormal), ui::Color::white());

    Styling::buttonTitleMono(*button);
    EXPECT_EQ(button->btn()->titleLabel()->font().name(), "JetBrainsMono-Regular");
    EXPECT_EQ(button->btn()->titleLabel()->font().pointSize(), 12);

    Styling::buttonTitleShadow(*button, ui::Color::black());
    EXPECT_EQ(button->btn()->titleLabel()->shadowOffset(), (ui::Size{1, 1}));
}

TEST(Styling, Labels) {
    ui::Label label("Sound");
    label.setTextColor(ui::Color::rgba(0, 1, 0));
    Styling::dimLabel(label);
    // The label's own green is kept and only its alpha is lowered.
    EXPECT_EQ(label.textColor(), ui::Color::rgba(0, 1, 0, 0.4f));

    Styling::textShadow(label, ui::Color::black());
    EXPECT_EQ(label.shadowColor(), ui::Color::black());
    EXPECT_EQ(label.shadowOffset(), (ui::Size{1, 1}));

    ui::Label mono("v2.3");
    Styling::monoLabelStyle(mono, ui::TextAlignment::right);
    EXPECT_EQ(mono.font().name(), "JetBrainsMono-Regular");
    EXPECT_EQ(mono.font().pointSize(), 12);
    EXPECT_EQ(mono.textAlignment(), ui::TextAlignment::right);
    // The index below needs at least one run.
    ASSERT_EQ(mono.attributedText().runs.size(), 1u);
    EXPECT_EQ(mono.attributedText().runs[0].text, "v2.3");
    EXPECT_EQ(mono.attributedText().runs[0].attributes.kern, 0.6);

    ui::Label empty;
    // A label without text ends up reading "MISSING", so the text has to be set before this style
    // is applied.
    Styling::monoLabelStyle(empty, ui::TextAlignment::left);
    EXPECT_EQ(empty.text(), "MISSING");

    ui::Label title("Settings");
    Styling::titleStyle(title);
    const auto& text = title.attributedText();
    EXPECT_EQ(text.runs[0].attributes.font.name(), "NeumaticGothic-Bold");
    EXPECT_EQ(text.runs[0].attributes.font.pointSize(), 36);
    EXPECT_EQ(text.runs[0].attributes.kern, 0.6);
    EXPECT_EQ(text.paragraph.alignment, ui::TextAlignment::center);
    EXPECT_EQ(text.paragraph.lineSpacing, 0);
    // The line height is capped at the point size of the font, 36, with no extra space between
    // lines.
    EXPECT_EQ(text.paragraph.maximumLineHeight, 36);

    ui::Label nothing;
    // With no text there is nothing to style, so the call leaves the label as it was, alignment
    // included. This differs from monoLabelStyle(), which fills in a text.
    Styling::centeredTitleAttributes(nothing, 2);
    EXPECT_TRUE(nothing.attributedText().empty());
    EXPECT_NE(nothing.textAlignment(), ui::TextAlignment::center);
}

TEST(Styling, SmallScreen) {
    struct Case {
        double width;
        bool small;
    };
    // The limit is 375 and does not count as small itself: 374.5 is still small, 375 no longer.
    for (Case c : {Case{320, true}, Case{374.5, true}, Case{375, false}, Case{430, false}}) {
        // Replaces the main screen for one pass of the loop and is undone at the end of it, so the
        // cases do not affect each other.
        ui::ScopedMainScreen screen({{c.width, 700}, 2});
        EXPECT_EQ(Styling::isSmallScreen(), c.small) << c.width;
    }
}

}  // namespace
}  // namespace keystone
