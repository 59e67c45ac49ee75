// The one error type of Kanaroll: a failed platform operation (file, store)
// whose message (UTF-8) is shown to the user in the error box. Raising it ends
// the command that was running, leaving flags such as Modified as they were.
#pragma once

#include <stdexcept>
#include <string>

namespace kr {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Replaces the first "%s" of a message template with an argument.
std::string FormatMessage(std::string_view pattern, std::string_view argument);

// The text the error box shows: the message, plus a full stop when its last
// character sorts after "." (letters, digits and any non-ASCII character do).
std::string ErrorBoxText(std::string_view message);

}  // namespace kr
