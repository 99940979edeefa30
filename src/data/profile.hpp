#pragma once
// The profile document: the JSON text of one HostDetails as it is stored in a
// profile file, and the lenient reading of such a file back into a record.

#include <string>
#include <string_view>

#include "data/data.hpp"

namespace data {

// The six-line document of `c`: "{", one line per field in record order with
// a one-space indent, "}" with no line feed after it. Four empty fields give
// 72 bytes.
std::string EncodeProfile(const HostDetails& c);

// Reads `content` into *p. The content must be exactly one JSON value (white
// space around it allowed) or nothing is assigned. Only a top-level object
// assigns: a member whose key names a field (exactly, else under simple case
// folding) and whose value is a string sets that field; the last such member
// wins. Fields not named keep their values. Returns whether the content was
// valid JSON; callers are free to ignore it.
bool DecodeProfile(std::string_view content, HostDetails* p);

}  // namespace data
