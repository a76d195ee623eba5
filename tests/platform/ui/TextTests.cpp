/*
 * Checks the text path from font lookup through line layout to label sizes and glyph bitmaps. A
 * font name becomes a Font with a face, text with attributes becomes lines of placed glyphs, Label
 * turns such measurements into sizes, and GlyphAtlas draws glyphs into pages. Most expected widths
 * are measured from the loaded fonts, as multiples of one character's width, so they hold for the
 * font's real metrics. The resources folder and the current locale are shared by the whole
 * process, so tests that change them save the old value first and put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Label.h"
#include "platform/ui/LineBreaks.h"
#include "platform/ui/TextLayout.h"
#include "tests/support/TempFolder.h"

namespace ui {
namespace {

// An unknown font name gives the system font here instead of failing, so a misspelt name shows up
// only through the measurements. The kern is extra space in points, added to the font's own pair
// kerning.
TextAttributes attributes(const std::string& font, double size, double kern = 0) {
    TextAttributes a;
    a.font = Font::namedOrSystem(font, size);
    a.kern = kern;
    return a;
}

// The defaults lay text out without limits: 1e9 points is too wide to wrap at, and 0 lines means
// any number, so breaks come from newlines alone.
TextLayout layout(const AttributedString& text, double width = 1e9, int lines = 0) {
    TextLayoutOptions options;
    options.maxWidth = width;
    options.numberOfLines = lines;
    return layoutText(text, options);
}

TEST(Fonts, EveryTableFontLoadsFromTheBundle) {
    for (const FontEntry& entry : fontTable()) {
        auto font = Font::named(entry.name, 20);
        ASSERT_TRUE(font.has_value()) << entry.name;
        // A face is named after its file, not after the font name that was looked up.
        EXPECT_EQ(font->face()->name(), entry.file);
        EXPECT_GT(font->ascender(), 0) << entry.name;
        // Descenders are negative, measured upwards from the baseline; the baseline sum in
        // LineHeightsFollowTheParagraphLimits depends on that sign.
        EXPECT_LT(font->descender(), 0) << entry.name;
    }
    // The two lookups differ on an unknown name: named returns an empty optional, while
    // namedOrSystem keeps the size asked for and swaps the font.
    EXPECT_FALSE(Font::named("NoSuchFont-Bold", 12));
    Font unknown = Font::namedOrSystem("NoSuchFont-Bold", 12);
    EXPECT_EQ(unknown.name(), kSystemFontName);
    EXPECT_EQ(unknown.pointSize(), 12);
}

TEST(Fonts, MissingFilesFallBackToTheSystemFontWithTheTableWeight) {
    namespace fs = std::filesystem;
    // Kept for two uses: it is the source of the copies below and the folder to restore
    // afterwards.
    fs::path bundle = core::resourcesDirectory();
    ::test::TempFolder temp;
    fs::path partial = temp.path();
    fs::create_directories(partial / "fonts");
    for (const char* file : {"Inter-Regular.otf", "Inter-Bold.otf"}) {
        fs::copy_file(bundle / "fonts" / file, partial / "fonts" / file);
    }
    core::setResourcesDirectory(partial);
    // The capture must exist before the lookups, since they write the messages counted at the end.
    core::LogCapture logs;
    Font gothic = Font::namedOrSystem("NeumaticGothic-Bold", 48);
    Font mono = Font::namedOrSystem("JetBrainsMono-Regular", 14);
    // Restored once both fonts are looked up, so that later tests find the full set of fonts
    // again.
    core::setResourcesDirectory(bundle);
    fs::remove_all(partial);

    // The bold font falls back to the bold system font and the regular one to the regular file, so
    // the weight outlives the missing file.
    EXPECT_EQ(gothic.name(), kBoldSystemFontName);
    EXPECT_EQ(gothic.face()->name(), "Inter-Bold.otf");
    EXPECT_EQ(gothic.pointSize(), 48);
    EXPECT_EQ(mono.face()->name(), "Inter-Regular.otf");
    EXPECT_EQ(logs.count("Font NeumaticGothic-Bold is not available; using the system font"), 1u);
    EXPECT_EQ(logs.count("Font file LeagueSpartan-Bold.otf is missing"), 1u);
}

TEST(TextMeasuring, FontKerningAndRunKerningChangeTheWidth) {
    AttributedString pair("AV", attributes("NeumaticGothic-Bold", 48));
    AttributedString a("A", attributes("NeumaticGothic-Bold", 48));
    AttributedString v("V", attributes("NeumaticGothic-Bold", 48));
    double together = layout(pair).size.width;
    double apart = layout(a).size.width + layout(v).size.width;
    EXPECT_LT(together, apart - 1);  // the font's pair kerning pulls them together

    AttributedString kerned("AV", attributes("NeumaticGothic-Bold", 48, 0.6));
    // The kern follows both glyphs, the last one included, so two letters grow by 2 * 0.6 = 1.2
    // points and not by 0.6.
    EXPECT_NEAR(layout(kerned).size.width, together + 2 * 0.6, 1e-9);

    // A monospaced font has no pair kerning.
    AttributedString mono("AV", attributes("JetBrainsMono-Regular", 14));
    AttributedString monoA("A", attributes("JetBrainsMono-Regular", 14));
    EXPECT_NEAR(layout(mono).size.width, 2 * layout(monoA).size.width, 1e-9);
}

TEST(TextMeasuring, LineHeightsFollowTheParagraphLimits) {
    AttributedString text("PLAY\nWITH\nNUMBERS", attributes("NeueMaticCompressed-Bold", 180));
    text.paragraph.alignment = TextAlignment::center;
    Font font = text.runs[0].attributes.font;
    double natural = font.lineHeight();
    // The cap of 144 below proves something only if the font's natural line is taller than that.
    ASSERT_GT(natural, 144);

    TextLayout free = layout(text);
    ASSERT_EQ(free.lines.size(), 3u);
    EXPECT_NEAR(free.size.height, 3 * natural, 1e-9);

    text.paragraph.maximumLineHeight = 144;
    TextLayout capped = layout(text);
    ASSERT_EQ(capped.lines.size(), 3u);
    EXPECT_NEAR(capped.size.height, 3 * 144, 1e-9);
    // The descent stays below the baseline; the cut comes off the top.
    EXPECT_NEAR(capped.lines[0].baseline, 144 + font.descender() - font.leading(), 1e-9);

    text.paragraph.minimumLineHeight = 200;
    // A maximum of 0 means no cap. The earlier 144 has to go, as it would contradict the minimum
    // of 200.
    text.paragraph.maximumLineHeight = 0;
    text.paragraph.lineSpacing = 10;
    // Spacing goes between lines and not after the last: 3 * 200 + 2 * 10 = 620.
    EXPECT_NEAR(layout(text).size.height, 3 * 200 + 2 * 10, 1e-9);
}

TEST(TextMeasuring, WrapsAtWordsBreaksLongWordsAndKeepsNewlines) {
    TextAttributes mono = attributes("JetBrainsMono-Regular", 10);
    // In a monospaced font one advance fits any character, so the cases can give their widths in
    // characters.
    double advance = layout(AttributedString("x", mono)).size.width;
    ASSERT_GT(advance, 0);
    struct Case {
        std::string text;
        double widthInChars;
        std::vector<std::size_t> glyphsPerLine;
    };
    // Counts include hanging spaces but not newlines. At 7.5 characters "one two" takes 7, and the
    // space after it hangs past the edge as the eighth glyph; an empty line counts 0.
    const Case cases[] = {
        {"one two three", 6, {4, 4, 5}},  // "one " "two " "three" (spaces hang)
        {"one two three", 7.5, {8, 5}},
        {"one two three", 100, {13}},
        {"abcdefghij", 4, {4, 4, 2}},  // a word longer than the line breaks anywhere
        {"a\nb", 100, {1, 1}},
        {"a\n\nb", 100, {1, 0, 1}},
        {"well-known fact", 6, {5, 6, 4}},  // break after the hyphen
    };
    for (const Case& c : cases) {
        TextLayout l = layout(AttributedString(c.text, mono), c.widthInChars * advance);
        std::vector<std::size_t> counts;
        for (const auto& line : l.lines)
            counts.push_back(line.glyphs.size());
        EXPECT_EQ(counts, c.glyphsPerLine) << c.text << " at " << c.widthInChars;
        // The line's width leaves hanging spaces out, otherwise the 8 glyphs at 7.5 characters
        // would exceed the limit. The 1e-6 absorbs rounding.
        for (const auto& line : l.lines)
            EXPECT_LE(line.width, c.widthInChars * advance + 1e-6);
        EXPECT_FALSE(l.isTruncated);
    }
}

TEST(TextMeasuring, TruncatesTheLastLineAtTheTail) {
    TextAttributes mono = attributes("JetBrainsMono-Regular", 10);
    double advance = layout(AttributedString("x", mono)).size.width;
    int ellipsis = mono.font.face()->glyphIndex(0x2026);
    // Glyph 0 means that the face lacks the character; the comparisons below need a real ellipsis
    // glyph.
    ASSERT_NE(ellipsis, 0);

    AttributedString text("one two three four", mono);
    // Nine characters would hold "one two " and the ellipsis exactly, yet the result has 8 glyphs
    // because the space is dropped.
    TextLayout single = layout(text, 9 * advance, 1);
    ASSERT_EQ(single.lines.size(), 1u);
    EXPECT_TRUE(single.isTruncated);
    EXPECT_EQ(single.lines[0].glyphs.back().glyph, ellipsis);
    EXPECT_LE(single.lines[0].width, 9 * advance + 1e-6);
    // "one two" + "…": the space before the cut is dropped.
    EXPECT_EQ(single.lines[0].glyphs.size(), 8u);

    // The first line takes "one two"; the remaining "three four" needs 10 characters where 8 fit,
    // so the second line is cut.
    TextLayout two = layout(text, 8 * advance, 2);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lines[1].glyphs.back().glyph, ellipsis);

    // Clipping mode cuts without the ellipsis.
    TextLayoutOptions clip;
    clip.maxWidth = 8 * advance;
    clip.numberOfLines = 1;
    clip.lineBreakMode = LineBreakMode::byClipping;
    TextLayout clipped = layoutText(text, clip);
    EXPECT_TRUE(clipped.isTruncated);
    EXPECT_NE(clipped.lines[0].glyphs.back().glyph, ellipsis);

    // A height limit drops lines that do not fit.
    TextLayoutOptions shortBox;
    shortBox.maxWidth = 8 * advance;
    // At this width the text needs three lines: "one two", "three" and "four". Two and a half line
    // heights hold two, and the half that is left shows no part of the third.
    shortBox.maxHeight = mono.font.lineHeight() * 2.5;
    EXPECT_EQ(layoutText(text, shortBox).lines.size(), 2u);
}

TEST(TextMeasuring, AlignmentAndMissingGlyphs) {
    TextAttributes mono = attributes("JetBrainsMono-Regular", 10);
    AttributedString text("ab", mono);
    text.paragraph.alignment = TextAlignment::center;
    TextLayout centred = layout(text, 100);
    EXPECT_NEAR(centred.lines[0].glyphs[0].position.x, (100 - centred.lines[0].width) / 2, 1e-9);
    text.paragraph.alignment = TextAlignment::right;
    // Alignment moves the glyphs without changing the line's width, so the width of the centred
    // layout serves here too.
    EXPECT_NEAR(layout(text, 100).lines[0].glyphs[0].position.x, 100 - centred.lines[0].width,
                1e-9);

    // The gothic face has no square root sign; it comes from the fallback face.
    TextAttributes gothic = attributes("NeumaticGothic-Bold", 48);
    // Makes sure that the face really lacks the sign, or the fallback would not be tested.
    ASSERT_EQ(gothic.font.face()->glyphIndex(U'\u221A'), 0);
    TextLayout root = layout(AttributedString("\u221A(", gothic));
    ASSERT_EQ(root.lines[0].glyphs.size(), 2u);
    EXPECT_NE(root.lines[0].glyphs[0].face, gothic.font.face());
    EXPECT_NE(root.lines[0].glyphs[0].glyph, 0);
    // Fallback is decided per character: the bracket after the sign returns to the run's own face.
    EXPECT_EQ(root.lines[0].glyphs[1].face, gothic.font.face());
}

// The app's language decides the face of Chinese, Japanese and Korean characters, in that
// language's glyph forms and weight; other languages have none.
TEST(TextMeasuring, CjkCharactersComeFromTheFaceOfTheAppsLanguage) {
    const std::string before = core::currentLocale();
    struct Case {
        const char* locale;
        const char* font;
        const char* face;
    } cases[] = {
        {"ja_JP", "FoundersGrotesk-Bold", "NotoSansCJK-ja-Bold.otf"},
        {"ja_JP", "FoundersGrotesk-Regular", "NotoSansCJK-ja-Regular.otf"},
        {"zh_CN", "NeueMaticCompressed-Bold", "NotoSansCJK-zh-Hans-Bold.otf"},
        {"zh_HK", "JetBrainsMono-Regular", "NotoSansCJK-zh-Hant-Regular.otf"},
        {"ko_KR", "NeumaticGothic-Bold", "NotoSansCJK-ko-Bold.otf"},
    };
    for (const Case& c : cases) {
        // The locale is set before the attributes and the layout are made, so both see the new
        // language.
        core::setCurrentLocale(c.locale);
        TextLayout l = layout(AttributedString("A字한", attributes(c.font, 20)));
        ASSERT_EQ(l.lines.size(), 1u);
        const auto& glyphs = l.lines[0].glyphs;
        ASSERT_EQ(glyphs.size(), 3u);
        EXPECT_EQ(glyphs[0].face->name(), findFontEntry(c.font)->file) << c.locale;
        // Each face has only its own language's characters.
        const bool korean = std::string(c.locale) == "ko_KR";
        // The text holds a Latin letter, a Chinese character and a Korean syllable; the index
        // picks the one that this locale's face covers.
        const auto& cjk = korean ? glyphs[2] : glyphs[1];
        EXPECT_EQ(cjk.face->name(), c.face) << c.locale << " " << c.font;
        EXPECT_NE(cjk.glyph, 0) << c.locale;
    }
    core::setCurrentLocale("en_US");
    TextLayout english = layout(AttributedString("字", attributes("FoundersGrotesk-Bold", 20)));
    // Without a fallback face the character still yields a glyph entry, with index 0, so it is not
    // dropped from the line.
    EXPECT_EQ(english.lines[0].glyphs[0].glyph, 0);
    core::setCurrentLocale(before);
}

// Chinese and Japanese wrap between characters, but not before a closing mark or a small kana
// and not after an opening bracket; Korean and Latin text wrap at spaces.
TEST(TextMeasuring, WrapsChineseAndJapaneseBetweenCharacters) {
    const std::string before = core::currentLocale();
    core::setCurrentLocale("ja_JP");
    TextAttributes bold = attributes("FoundersGrotesk-Bold", 10);
    // These characters share one width, so a case's width in em is the number of characters that
    // fit.
    const double em = layout(AttributedString("字", bold)).size.width;
    ASSERT_GT(em, 0);
    struct Case {
        std::string text;
        double widthInEm;
        std::vector<std::size_t> glyphsPerLine;
    };
    // The last text has phrases of 3, 5 and 5 characters. At 9 the first two fit together (8); at
    // 7 each takes its own line; at 4 the longer ones have to break inside, as 4 and 1.
    const Case cases[] = {
        {"数字で遊ぼう", 3, {3, 3}},
        {"数字で遊ぼう", 4, {4, 2}},
        {"ああ、ああ", 2, {1, 2, 2}},     // "、" does not begin a line
        {"「数字」です", 2, {2, 2, 2}},   // nor "」"; "「" does not end one
        {"ああっあ", 2.5, {1, 2, 1}},     // a small kana stays with the one before
        {"数字で\n遊ぼう", 100, {3, 3}},  // a line break in the text stays
        // Phrase marks: breaks only there, and the marks take no room.
        {"数字を\u200bタップして\u200b修正しよう", 9, {8, 5}},
        {"数字を\u200bタップして\u200b修正しよう", 7, {3, 5, 5}},
        {"数字を\u200bタップして\u200b修正しよう", 4, {3, 4, 1, 4, 1}},
    };
    for (const Case& c : cases) {
        // The small addition keeps rounding from pushing out a character that fits exactly.
        TextLayout l = layout(AttributedString(c.text, bold), c.widthInEm * em + 1e-6);
        std::vector<std::size_t> counts;
        for (const auto& line : l.lines)
            counts.push_back(line.glyphs.size());
        EXPECT_EQ(counts, c.glyphsPerLine) << c.text << " at " << c.widthInEm;
    }
    core::setCurrentLocale(before);

    struct Pieces {
        const char* text;
        std::vector<std::string> pieces;
    } pieces[] = {
        {"Play with numbers", {"Play", "with", "numbers"}},
        {"숫자와 놀아요", {"숫자와", "놀아요"}},
        {"うわっ、大きい！", {"う", "わっ、", "大", "き", "い！"}},
        {"Zestryのアプリ", {"Zestry", "の", "ア", "プ", "リ"}},
        {"玩转\n数字", {"玩", "转", "数", "字"}},
        {"数字を\u200bタップして", {"数字を", "タップして"}},
    };
    // Spaces, newlines and phrase marks separate pieces and are left out of them. Marks that may
    // not begin a line join the piece before, so "わ", "っ" and "、" form one.
    for (const Pieces& p : pieces)
        EXPECT_EQ(unbreakablePieces(p.text), p.pieces) << p.text;
}

TEST(LabelMeasuring, SizeThatFitsAndIntrinsicSize) {
    auto label = std::make_shared<Label>("7,000");
    label->setFont(Font::namedOrSystem("NeumaticGothic-Bold", 48));
    Size natural = label->intrinsicContentSize();
    // Intrinsic sizes are rounded up to whole points, so the text is not cut by a fraction.
    EXPECT_EQ(natural.width, std::ceil(natural.width));
    EXPECT_EQ(natural.height, std::ceil(label->font().lineHeight()));
    label->setFont(Font::namedOrSystem("NeumaticGothic-Bold", 36));
    EXPECT_LT(label->intrinsicContentSize().width, natural.width);

    auto message = std::make_shared<Label>("Tap a number to fix it");
    message->setNumberOfLines(0);
    message->setFont(Font::namedOrSystem("NeumaticGothic-Bold", 36));
    // A width of 0 means no limit, so this gives the height of a single line although the label
    // may wrap.
    Size oneLine = message->sizeThatFits({0, 0});
    Size wrapped = message->sizeThatFits({200, 0});
    EXPECT_LE(wrapped.width, 200);
    EXPECT_GT(wrapped.height, oneLine.height);
    // A label without text measures zero, not the height of an empty line.
    EXPECT_EQ(std::make_shared<Label>()->sizeThatFits({100, 100}), (Size{0, 0}));
}

// A hint that wraps as "Tap a number to fix / it" reads better as two even lines.
TEST(LabelMeasuring, BalancedWidthEvensOutTheLinesWithoutAddingOne) {
    Label label("Tap a number to fix it");
    label.setFont(Font::namedOrSystem("NeumaticGothic-Bold", 36));
    label.setNumberOfLines(0);
    const double maxWidth = 332;
    // The height stands for the number of lines: it grows as soon as the text needs one more.
    const double height = label.sizeThatFits({maxWidth, 0}).height;
    const double balanced = label.balancedWidth(maxWidth);
    EXPECT_LT(balanced, maxWidth);
    EXPECT_EQ(label.sizeThatFits({balanced, 0}).height, height) << "no line more";
    // Together with the check above this pins the result to within one point: the height holds at
    // the balanced width and grows one point below it.
    EXPECT_GT(label.sizeThatFits({balanced - 1, 0}).height, height) << "as narrow as it goes";

    label.setFrame({0, 0, balanced, height});
    const auto& lines = label.layoutInBounds().lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(lines.back().width, lines.front().width * 0.4) << "no word alone on the last line";

    // One line stays one line, at its own width.
    Label single("Copy");
    const double width = single.intrinsicContentSize().width;
    EXPECT_NEAR(single.balancedWidth(300), width, 1.0);
}

TEST(GlyphAtlas, GlyphsAreRasterisedPerScaleAndStroke) {
    GlyphAtlas atlas;
    Font font = Font::namedOrSystem("NeumaticGothic-Bold", 48);
    int glyph = font.face()->glyphIndex(U'8');
    // The size is in pixels, points times scale, so 2x and 3x are separate entries of 96 and 144
    // pixels; hence the height ratio of 1.5 below.
    const AtlasGlyph& at2 = atlas.glyph(*font.face(), glyph, 48 * 2);
    const AtlasGlyph& at3 = atlas.glyph(*font.face(), glyph, 48 * 3);
    EXPECT_NEAR(static_cast<double>(at3.height) / at2.height, 1.5, 0.05);
    const AtlasGlyph& stroked = atlas.glyph(*font.face(), glyph, 48 * 2, 2);
    EXPECT_NEAR(stroked.width - at2.width, 2 * 2 + 4, 3);  // band plus the field's padding
    std::size_t count = atlas.glyphCount();
    const AtlasGlyph& again = atlas.glyph(*font.face(), glyph, 48 * 2);
    // The same address must come back, so entries have to stay in place while other glyphs are
    // added.
    EXPECT_EQ(&again, &at2);
    EXPECT_EQ(atlas.glyphCount(), count);
    ASSERT_FALSE(atlas.pages().empty());
    const AtlasPage& page = atlas.pages()[0];
    EXPECT_TRUE(page.isDirty());
    // The glyph's pixels are in the page: its middle row has ink.
    int inked = 0;
    // Walks the glyph's middle row: y picks the page row, times the page width, then x moves along
    // it. Values above 128 count as ink.
    for (int x = 0; x < at2.width; ++x) {
        inked +=
            page.alpha[static_cast<std::size_t>(at2.y + at2.height / 2) * page.width + at2.x + x] >
            128;
    }
    EXPECT_GT(inked, 0);
    atlas.markClean(0);
    EXPECT_FALSE(atlas.pages()[0].isDirty());
    const AtlasGlyph& space = atlas.glyph(*font.face(), font.face()->glyphIndex(U' '), 96);
    // A space has no pixels, so it gets no place in the atlas and its page is -1, which is not a
    // valid index into pages().
    EXPECT_EQ(space.page, -1);
}

}  // namespace
}  // namespace ui
