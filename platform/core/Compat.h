#pragma once

// The few standard library pieces the browser build's library (libc++ 14) lacks, behind names
// both builds use, so the native and the browser build run the same code: the coroutine
// support types, std::bit_cast, and doubles to and from text (std::to_chars and
// std::from_chars for floating point). Where the library has them, the standard ones are used;
// the fallbacks are checked against them by the native tests.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#include <bit>
#include <charconv>
#include <cstddef>
#include <type_traits>

namespace core {

#if __has_include(<coroutine>)
template <typename Promise = void>
using coroutine_handle = std::coroutine_handle<Promise>;
using suspend_never = std::suspend_never;
using suspend_always = std::suspend_always;
#else
template <typename Promise = void>
using coroutine_handle = std::experimental::coroutine_handle<Promise>;
using suspend_never = std::experimental::suspend_never;
using suspend_always = std::experimental::suspend_always;
#endif

// std::bit_cast, which libc++ 14 lacks; the compilers' builtin behind it otherwise.
template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// How doubleChars writes a number: as std::to_chars does without a format, with
// std::chars_format::fixed, or with std::chars_format::scientific.
enum class NumberStyle { shortest, fixed, scientific };

// Writes the shortest text that reads back as `value` into [first, last), as std::to_chars
// does; the end of the text, or null when it does not fit.
char* doubleChars(char* first, char* last, double value, NumberStyle style = NumberStyle::shortest);

// Reads a double from [first, last) as std::from_chars does without a format: an optional "-",
// then a decimal number with an optional exponent, "inf", "infinity" or "nan"; no leading
// whitespace or "+". result_out_of_range (value untouched) when it overflows or underflows to
// zero.
std::from_chars_result doubleFromChars(const char* first, const char* last, double& value);
std::from_chars_result doubleFromCharsFallback(const char* first, const char* last, double& value);

// The same through printf and strtod only, whatever the library; doubleChars uses it when
// std::to_chars cannot write doubles.
char* doubleCharsFallback(char* first, char* last, double value, NumberStyle style);

}  // namespace core
