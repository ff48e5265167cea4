/*
 * Turns item names into JSON strings and arrays and reads them back. The writer walks a name byte
 * by byte, copies valid UTF-8 sequences whole and escapes what could break a field. The reader
 * hands one position by reference through its helpers, and each that succeeds leaves it just after
 * what it consumed. A helper that fails ends the whole parse, so the position is not used again.
 */
#include "name_list.h"

#include <cstdint>
#include <cstdio>

namespace varnel::tools {

namespace {

// The length of the valid UTF-8 sequence that starts text[at], or 0 when there is none.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  // Where char is signed, bytes from 0x80 up would be negative and match none of the ranges below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t code = 0;
  // 0x80 to 0xbf only continue a sequence, 0xc0 and 0xc1 could only start overlong forms, and
  // leads above 0xf4 pass U+10FFFF.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xc0) != 0x80) return 0;
    // Each continuation byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac.
    code = (code << 6) | (byte(at + k) & 0x3f);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no valid UTF-8.
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length: e0 80 80 decodes to 0, below the 0x800 that three bytes need,
  // and is refused.
  if (code < least[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
  return length;
}

void appendEscaped(std::string& out, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", value);
  out += text;
}

// The lead byte tells the length and carries the top bits, each later byte six more: 0xe9 becomes
// c3 a9.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
}

// Reads exactly four hexadecimal digits and leaves moving the position to the caller; value is
// meaningful only on true.
bool hexValue(std::string_view text, std::size_t at, std::uint32_t& value) {
  if (at + 4 > text.size()) return false;
  value = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    const char c = text[k];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Reads the JSON string that starts at text[at] (a quote) into name; at ends after it.
bool readString(std::string_view text, std::size_t& at, std::string& name) {
  name.clear();
  if (at >= text.size() || text[at] != '"') return false;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    // JSON allows control characters in a string only as escapes, so a raw tab or line end fails
    // the parse.
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      name.push_back(c);
      continue;
    }
    if (++at == text.size()) return false;
    switch (text[at]) {
      case '"':
        name.push_back('"');
        break;
      case '\\':
        name.push_back('\\');
        break;
      case '/':
        name.push_back('/');
        break;
      case 'b':
        name.push_back('\b');
        break;
      case 'f':
        name.push_back('\f');
        break;
      case 'n':
        name.push_back('\n');
        break;
      case 'r':
        name.push_back('\r');
        break;
      case 't':
        name.push_back('\t');
        break;
      case 'u': {
        std::uint32_t code = 0;
        if (!hexValue(text, at + 1, code)) return false;
        // Stops on the last digit, not after it, because the loop's own step moves past it.
        at += 4;
        std::uint32_t low = 0;
        if (code >= 0xd800 && code <= 0xdbff && at + 2 < text.size() && text[at + 1] == '\\' &&
            text[at + 2] == 'u' && hexValue(text, at + 3, low) && low >= 0xdc00 && low <= 0xdfff) {
          code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
          at += 6;
        }
        appendUtf8(name, code);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

void skipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
    ++at;
  }
}

}  // namespace

std::string jsonString(std::string_view name) {
  std::string out = "\"";
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x80) {
      const std::size_t length = utf8Length(name, at);
      if (length == 0) {
        appendEscaped(out, byte);
        ++at;
      } else {
        out.append(name, at, length);
        at += length;
      }
      continue;
    }
    ++at;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // JSON would allow 0x7f as it is; it is escaped here with the other control bytes.
        if (byte < 0x20 || byte == 0x7f) {
          appendEscaped(out, byte);
        } else {
          out.push_back(static_cast<char>(byte));
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string nameList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) out.push_back(',');
    out += jsonString(names[k]);
  }
  out.push_back(']');
  return out;
}

// On false, names may hold the entries read before the fault: ["a",b] leaves "a" in it.
bool parseNameList(std::string_view text, std::vector<std::string>& names) {
  names.clear();
  std::size_t at = 0;
  skipBlanks(text, at);
  if (at == text.size() || text[at] != '[') return false;
  ++at;
  skipBlanks(text, at);
  // The empty array is settled here, so the loop can demand a string after every comma and refuses
  // ["a",].
  if (at < text.size() && text[at] == ']') {
    ++at;
  } else {
    for (;;) {
      skipBlanks(text, at);
      std::string name;
      if (!readString(text, at, name)) return false;
      names.push_back(std::move(name));
      skipBlanks(text, at);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (at < text.size() && text[at] == ']') {
        ++at;
        break;
      }
      return false;
    }
  }
  skipBlanks(text, at);
  // Anything but blanks after the closing bracket makes the text invalid.
  return at == text.size();
}

}  // namespace varnel::tools
