/*
 * Implements the formatter interface on ICU, with a NumberFormat for reading and two prepared
 * number formatters for writing. Everything that depends on locale data is built once in create,
 * which gives up with null at the first failure, so an existing object has all its parts.
 * Afterwards parse and format only use these parts and report a failure of a single call as an
 * empty optional. Text crosses the interface as UTF-8 and is converted to and from ICU's UTF-16
 * strings inside.
 */
#include <unicode/dcfmtsym.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include "app/engine/DecimalFormatter.h"

namespace calc {
namespace {

class IcuDecimalFormatter final : public DecimalFormatter {
public:
    static std::unique_ptr<IcuDecimalFormatter> create(std::string_view localeId) {
        // A string_view need not end in a zero byte, which the C string parameter of icu::Locale
        // requires, hence the temporary copy.
        icu::Locale locale(std::string(localeId).c_str());
        if (locale.isBogus()) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> parser(
            icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status));
        if (U_FAILURE(status) || !parser) return nullptr;
        icu::DecimalFormatSymbols symbols(locale, status);
        if (U_FAILURE(status)) return nullptr;
        // The separators are kept as strings because one symbol can take several bytes: U+202F is
        // three bytes in UTF-8.
        std::string separator;
        symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)
            .toUTF8String(separator);
        std::string grouping;
        symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)
            .toUTF8String(grouping);

        // Both formatters come from this base, so they differ only in when the decimal separator
        // appears. Half-even rounding matters on exact ties: 0.001953125 has nine fraction digits
        // and becomes 0.00195312, since 2 is even.
        auto base =
            icu::number::NumberFormatter::withLocale(locale)
                .grouping(UNUM_GROUPING_AUTO)
                .precision(icu::number::Precision::minMaxFraction(0, kMaximumFractionDigits))
                .roundingMode(UNUM_ROUND_HALFEVEN);
        // The constructor is private, so std::make_unique cannot reach it. AUTO writes the
        // separator only before fraction digits, while ALWAYS also writes it after a whole number,
        // as in "5.".
        return std::unique_ptr<IcuDecimalFormatter>(
            new IcuDecimalFormatter(std::string(localeId), std::move(parser), std::move(separator),
                                    std::move(grouping), base.decimal(UNUM_DECIMAL_SEPARATOR_AUTO),
                                    base.decimal(UNUM_DECIMAL_SEPARATOR_ALWAYS)));
    }

    std::optional<double> parse(std::string_view text) const override {
        icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        if (unicode.isEmpty()) return std::nullopt;
        icu::Formattable result;
        icu::ParsePosition position(0);
        parser_->parse(unicode, result, position);
        // ICU stops at the first character it cannot use and still counts that as success. For
        // "12abc" the index is 2 and the length 5, so the comparison with the length is what
        // rejects trailing text.
        if (position.getErrorIndex() != -1 || position.getIndex() != unicode.length()) {
            return std::nullopt;
        }
        UErrorCode status = U_ZERO_ERROR;
        // getDouble also converts the integer types in which ICU may store a parsed whole number.
        double value = result.getDouble(status);
        if (U_FAILURE(status)) return std::nullopt;
        return value;
    }

    std::optional<std::string> format(double value,
                                      bool alwaysShowsDecimalSeparator) const override {
        UErrorCode status = U_ZERO_ERROR;
        const auto& formatter = alwaysShowsDecimalSeparator ? always_ : automatic_;
        // ICU functions return early when the status they are given already holds a failure, so
        // one check after both calls covers formatting and conversion.
        icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
        if (U_FAILURE(status)) return std::nullopt;
        std::string out;
        text.toUTF8String(out);
        return out;
    }

    const std::string& decimalSeparator() const override { return decimalSeparator_; }
    const std::string& groupingSeparator() const override { return groupingSeparator_; }
    const std::string& localeId() const override { return localeId_; }

private:
    IcuDecimalFormatter(std::string localeId, std::unique_ptr<icu::NumberFormat> parser,
                        std::string decimalSeparator, std::string groupingSeparator,
                        icu::number::LocalizedNumberFormatter automatic,
                        icu::number::LocalizedNumberFormatter always)
        : localeId_(std::move(localeId)),
          parser_(std::move(parser)),
          decimalSeparator_(std::move(decimalSeparator)),
          groupingSeparator_(std::move(groupingSeparator)),
          automatic_(std::move(automatic)),
          always_(std::move(always)) {}

    std::string localeId_;
    std::unique_ptr<icu::NumberFormat> parser_;
    std::string decimalSeparator_;
    std::string groupingSeparator_;
    // Held ready made, so that format only has to pick one instead of building a formatter on each
    // call.
    icu::number::LocalizedNumberFormatter automatic_;
    icu::number::LocalizedNumberFormatter always_;
};

}  // namespace

std::unique_ptr<DecimalFormatter> makeDecimalFormatter(std::string_view localeId) {
    return IcuDecimalFormatter::create(localeId);
}

}  // namespace calc
