#pragma once
// Quoting outside text for messages (words a user typed, names read from a
// file), so that any bytes in it come out readable and harmless on a
// terminal.

#include <string>
#include <string_view>
#include <vector>

namespace unicode {

// A double-quoted text with backslash escapes: \" and \\, the named escapes
// \a \b \f \n \r \t \v, \xNN for other control bytes and for every byte that
// is not part of valid UTF-8, \uNNNN or \UNNNNNNNN for other characters that
// are not printable. Printable characters, non-ASCII ones included, stay.
std::string Quote(std::string_view word);

// A backquoted text when the word is valid UTF-8 and holds no backquote, no
// U+FEFF and no control character other than tab; otherwise Quote(word).
std::string QuoteBack(std::string_view word);

// "[" + each word through QuoteBack, joined by blanks + "]".
std::string QuoteBackList(const std::vector<std::string>& words);

// One byte, taken as the character of the same number, in single quotes with
// the same escapes as Quote (a single quote is escaped, a double quote not).
std::string QuoteByte(unsigned char byte);

}  // namespace unicode
