#pragma once

// Which code points may start or continue an ECMAScript 5 identifier (the unquoted keys of
// JSON5). The tables are generated from the Unicode character database; this file only answers
// membership.

namespace core {

// Letters (Lu, Ll, Lt, Lm, Lo, Nl), "$" and "_".
bool isIdentifierStart(char32_t c);
// The above plus combining marks (Mn, Mc), decimal digits (Nd), connector punctuation (Pc),
// ZWNJ and ZWJ.
bool isIdentifierPart(char32_t c);

}  // namespace core
