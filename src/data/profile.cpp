#include "data/profile.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "json/encode.hpp"
#include "json/json.hpp"
#include "sys/ascii.hpp"

namespace data {

namespace {

// The fields in record order, which is also the key order of the document.
struct Field {
  std::string_view key;
  std::string HostDetails::*member;
};

constexpr std::array<Field, 4> kFields = {{
    {"secret", &HostDetails::Secret},
    {"hostname", &HostDetails::Hostname},
    {"databaseName", &HostDetails::DatabaseName},
    {"username", &HostDetails::Username},
}};

// The simple case folding of a decoded key, as far as it matters here: the
// field keys are ASCII, and the only characters outside ASCII that fold into
// ASCII letters are U+017F LONG S (to "s") and U+212A KELVIN SIGN (to "k").
// Any other non-ASCII character folds to something non-ASCII, so a key that
// holds one can match no field: nullopt.
std::optional<std::string> FoldKey(std::string_view key) {
  static constexpr std::string_view kLongS = "\xC5\xBF";       // U+017F
  static constexpr std::string_view kKelvin = "\xE2\x84\xAA";  // U+212A
  std::string folded;
  folded.reserve(key.size());
  for (std::size_t i = 0; i < key.size();) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x80) {
      folded += sys::AsciiLower(key[i]);
      ++i;
    } else if (key.substr(i, kLongS.size()) == kLongS) {
      folded += 's';
      i += kLongS.size();
    } else if (key.substr(i, kKelvin.size()) == kKelvin) {
      folded += 'k';
      i += kKelvin.size();
    } else {
      return std::nullopt;
    }
  }
  return folded;
}

// The field that `key` selects: an exact match first, else a folded one.
const Field* SelectField(std::string_view key) {
  for (const Field& field : kFields) {
    if (field.key == key) return &field;
  }
  const std::optional<std::string> folded = FoldKey(key);
  if (!folded) return nullptr;
  for (const Field& field : kFields) {
    if (sys::AsciiLower(field.key) == *folded) return &field;
  }
  return nullptr;
}

}  // namespace

std::string EncodeProfile(const HostDetails& c) {
  std::string out = "{\n";
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    out += ' ';
    out += json::EncodeString(kFields[i].key);
    out += ": ";
    out += json::EncodeString(c.*kFields[i].member);
    out += i + 1 < kFields.size() ? ",\n" : "\n";
  }
  out += '}';
  return out;
}

bool DecodeProfile(std::string_view content, HostDetails* p) {
  // The whole content is parsed before any field is touched, so an invalid
  // document leaves the record exactly as it was.
  const std::optional<json::Value> document = json::Parse(content);
  if (!document) return false;
  if (document->kind != json::Kind::Object) return true;
  for (const auto& [key, value] : document->members) {
    if (value.kind != json::Kind::String) continue;
    if (const Field* field = SelectField(key)) p->*(field->member) = value.text;
  }
  return true;
}

}  // namespace data
