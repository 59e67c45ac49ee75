#include "base/Error.h"

namespace kr {

std::string FormatMessage(std::string_view pattern, std::string_view argument) {
  std::string text(pattern);
  const auto pos = text.find("%s");
  if (pos != std::string::npos) text.replace(pos, 2, argument);
  return text;
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Any byte of a multi-byte UTF-8 character is >= 0x80, so the last byte
  // decides for the last character as well.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

}  // namespace kr
