/*
 * Converts between the text of a preference file and a PreferenceTree. Parsing goes line by line:
 * a key line sets the current key, and the value lines after it are stored under that key. The
 * first error ends the parse with an empty tree and the number of the line reached, so a caller
 * never gets half a file. Writing walks the tree and picks for each value a form that the parser
 * turns back into the same type and bytes.
 */
#include "settings/PreferenceFile.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "settings/Names.h"

namespace kr {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Advances `text` only on a full match, so ValueLine can try one prefix after another on the same
// text. Only the letters A to Z are folded.
bool ConsumePrefixIgnoringCase(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char p = prefix[i];
    if (p >= 'A' && p <= 'Z') p = static_cast<char>(p - 'A' + 'a');
    if (c != p) return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to `maxDigits` hex digits, the whole text.
std::optional<std::uint32_t> ParseHex(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // Callers allow at most 8 digits, which just fill the 32 bits. "1f" gives 1, then 1 * 16 + 15
    // = 31.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// A quoted text at the front of `text`, with \\ and \" escapes (a backslash
// before anything else stands for itself). Advances past the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    // Steps onto the escaped character, so the next line copies it and an escaped quote does not
    // end the text.
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) ++i;
    out += text[i];
  }
  // There was no closing quote; `text` has not been advanced.
  return std::nullopt;
}

// Comma-separated bytes of one or two hex digits each; empty for no bytes.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string bytes;
  text = Trim(text);
  // Only a wholly blank list means no bytes. An empty item, as in "01,,02" or after a trailing
  // comma, is refused by ParseHex.
  if (text.empty()) return bytes;
  while (true) {
    const auto comma = text.find(',');
    const auto digits = ParseHex(Trim(text.substr(0, comma)), 2);
    if (!digits) return std::nullopt;
    bytes += static_cast<char>(*digits);
    if (comma == std::string_view::npos) return bytes;
    text.remove_prefix(comma + 1);
  }
}

// Hands out trimmed views into the text without copying, so the bytes must outlive the reader.
// `number` starts at 1 for the first line and also counts blank, comment and continuation lines,
// so errors name the physical line.
struct LineReader {
  std::string_view rest;
  std::size_t number = 0;

  bool Next(std::string_view& line) {
    if (rest.empty()) return false;
    const auto end = rest.find('\n');
    line = rest.substr(0, end);
    // Nothing is left after a final newline, so "a\nb\n" gives two lines, not three.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Must come before Trim, which removes only spaces and tabs and would stop at the carriage
    // return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    ++number;
    return true;
  }
};

// Builds the result while reading. The views it works on point into the caller's bytes, but the
// key path and the values are copied into strings before they are stored.
class Parser {
 public:
  explicit Parser(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    lines_.rest = bytes;
  }

  // Runs once; the result is moved out, not copied.
  PreferenceParseResult Run() && {
    bool header = false;
    std::string_view line;
    while (lines_.Next(line)) {
      // This also applies before the header, so a file of nothing but blank and comment lines is
      // an empty store.
      if (line.empty() || line.front() == ';') continue;
      if (!header) {
        if (line != kHeader) return std::move(Fail("the first line is not REGEDIT4"));
        header = true;
      } else if (line.front() == '[') {
        if (!Section(line)) return std::move(result_);
      } else if (!ValueLine(line)) {
        return std::move(result_);
      }
    }
    // An empty file is an empty store; anything else needs the header.
    result_.ok = true;
    return std::move(result_);
  }

 private:
  // Drops the keys gathered so far. Run sets `ok` only after the last line, so no failure path
  // passes that point.
  PreferenceParseResult& Fail(std::string message) {
    result_.line = lines_.number;
    result_.error = std::move(message);
    result_.tree = {};
    return result_;
  }

  bool Section(std::string_view line) {
    // A lone "[" fails here, so the size - 2 below cannot wrap around. The comma operator runs
    // Fail and then yields false.
    if (line.back() != ']') return Fail("a key line does not end with ]"), false;
    std::string_view path = line.substr(1, line.size() - 2);
    if (!ConsumePrefixIgnoringCase(path, kRoot))
      return Fail("a key lies outside HKEY_CURRENT_USER"), false;
    if (!path.empty()) {
      // Without this test a longer root name that merely starts with HKEY_CURRENT_USER would be
      // accepted.
      if (path.front() != '\\') return Fail("a key lies outside HKEY_CURRENT_USER"), false;
      path.remove_prefix(1);
      for (std::string_view rest = path;;) {
        const auto end = rest.find('\\');
        const auto part = rest.substr(0, end);
        // An empty part comes from a doubled or trailing backslash, including one directly after
        // the root with no name behind it.
        if (part.empty() || !IsStorableName(part))
          return Fail("a key name is empty or holds control characters"), false;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      }
    }
    key_ = std::string(path);
    inSection_ = true;
    // Cleared with each key line; otherwise the next value would go to the previous key's entry.
    keyValues_ = nullptr;
    // Added at once, so a key without values is kept too.
    result_.tree.AddKey(key_);
    return true;
  }

  bool ValueLine(std::string_view line) {
    if (!inSection_) return Fail("a value comes before the first key"), false;
    std::string name;
    // @ leaves the name empty, the same as a line that starts with "".
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      auto quoted = TakeQuoted(line);
      if (!quoted) return Fail("a line is neither a key nor a value"), false;
      if (!IsStorableName(*quoted)) return Fail("a value name holds control characters"), false;
      name = std::move(*quoted);
    }
    line = Trim(line);
    if (line.empty() || line.front() != '=') return Fail("a value has no ="), false;
    line = Trim(line.substr(1));

    StoredValue value;
    if (!line.empty() && line.front() == '"') {
      auto text = TakeQuoted(line);
      // TakeQuoted has moved `line` past the closing quote, and only blanks may follow it.
      if (!text || !Trim(line).empty()) return Fail("a text value is not closed"), false;
      value = {kRegSz, std::move(*text)};
    } else if (ConsumePrefixIgnoringCase(line, "dword:")) {
      const auto number = ParseHex(line, 8);
      if (!number) return Fail("a dword is not 1 to 8 hex digits"), false;
      value.type = kRegDword;
      // Stores the lowest byte first: dword:00000102 becomes the bytes 02 01 00 00.
      for (int i = 0; i < 4; ++i) value.data += static_cast<char>((*number >> (8 * i)) & 0xFF);
    } else if (ConsumePrefixIgnoringCase(line, "hex")) {
      if (!HexValue(line, value)) return false;
    } else {
      return Fail("a value is neither text, dword nor hex"), false;
    }
    // The key is looked up once for all its values: it may be very long.
    if (!keyValues_) keyValues_ = &result_.tree.Open(key_);
    keyValues_->Set(name, std::move(value));
    return true;
  }

  // After "hex": an optional "(type)", a colon and the bytes, continued on
  // further lines while a line ends with a backslash.
  bool HexValue(std::string_view line, StoredValue& value) {
    value.type = kRegBinary;
    if (!line.empty() && line.front() == '(') {
      const auto close = line.find(')');
      // In "(7):" the bracket closes at index 2, so substr(1, 1) gives "7". Empty brackets give an
      // empty text, which ParseHex refuses.
      const auto type =
          close == std::string_view::npos ? std::nullopt : ParseHex(line.substr(1, close - 1), 8);
      if (!type) return Fail("a hex type is not 1 to 8 hex digits in brackets"), false;
      value.type = *type;
      line.remove_prefix(close + 1);
    }
    if (line.empty() || line.front() != ':') return Fail("a hex value has no colon"), false;
    line.remove_prefix(1);
    std::string list;
    // Next replaces `line` with the following trimmed line, so "01,\" and an indented "02" join to
    // "01,02". Blank and comment lines are not skipped here as they are in Run.
    while (!line.empty() && line.back() == '\\') {
      list += line.substr(0, line.size() - 1);
      if (!lines_.Next(line)) return Fail("a hex value is continued past the end"), false;
    }
    list += line;
    auto bytes = ParseHexBytes(list);
    if (!bytes) return Fail("a hex value holds something other than bytes"), false;
    value.data = std::move(*bytes);
    return true;
  }

  LineReader lines_;
  PreferenceParseResult result_;
  std::string key_;
  PreferenceTree::Key* keyValues_ = nullptr;  // the tree's entry for key_, once it has a value
  // Kept apart from key_, because an empty key_ is also the valid path of the root.
  bool inSection_ = false;
};

// The inverse of TakeQuoted. Control characters are not escaped, so the text must hold no line
// break, which would split the line.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

void AppendHex(std::string& out, std::uint32_t number, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Writes the highest digit first and pads with zeros: 10 in two digits is "0a". Digits beyond
  // `digits` would be lost.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(number >> shift) & 0xF];
}

void AppendValue(std::string& out, const StoredValue& value) {
  // Text that quotes cannot carry, such as one with a line break, falls through to the hex form,
  // which keeps its type. So does a dword that is not 4 bytes long.
  if (value.type == kRegSz && IsStorableName(value.data)) {
    AppendQuoted(out, value.data);
  } else if (value.type == kRegDword && value.data.size() == 4) {
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < 4; ++i)
      number |= std::uint32_t{static_cast<unsigned char>(value.data[i])} << (8 * i);
    out += "dword:";
    AppendHex(out, number, 8);
  } else {
    out += "hex(";
    std::uint32_t type = value.type;
    // Finds the fewest digits that hold the type: 0x12 needs two and gives "hex(12):". Testing
    // digits < 8 first avoids a shift by 32, which is undefined.
    int digits = 1;
    while (digits < 8 && (type >> (4 * digits)) != 0) ++digits;
    AppendHex(out, type, digits);
    out += "):";
    for (std::size_t i = 0; i < value.data.size(); ++i) {
      if (i > 0) out += ',';
      AppendHex(out, static_cast<unsigned char>(value.data[i]), 2);
    }
  }
}

}  // namespace

PreferenceParseResult ParsePreferenceFile(std::string_view bytes) { return Parser(bytes).Run(); }

std::string WritePreferenceFile(const PreferenceTree& tree) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [folded, key] : tree.Keys()) {
    out += "\n[";
    out += kRoot;
    // The root has an empty path and gets no backslash, since Section refuses an empty name after
    // one.
    if (!key.path.empty()) {
      out += '\\';
      out += key.path;
    }
    out += "]\n";
    for (const auto& value : key.values) {
      // A value with an empty name is written as "" rather than @; the parser reads both alike.
      AppendQuoted(out, value.name);
      out += '=';
      AppendValue(out, value.value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace kr
