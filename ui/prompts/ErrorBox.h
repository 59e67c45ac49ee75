// The central error box: every error that ends a command is shown here with
// the stop icon, the application title as caption and one OK button, the
// message followed by a full stop when its last character sorts after ".".
#pragma once

#include <exception>

class QWidget;

namespace kr::ui {

// What the box says for errors that carry no message of Kanaroll's own.
inline constexpr const char* kOutOfMemoryMessage = "メモリが足りないため、この操作を続けられません";
inline constexpr const char* kUnknownErrorMessage = "予期しないエラーが発生したため、この操作を中止しました";

void ShowErrorBox(QWidget* parent, const std::exception& error);

// Runs a command; any error escaping it is shown in the error box and the
// program carries on. Returns false when the command ended with an error.
template <typename Command>
bool RunCommand(QWidget* parent, Command&& command) {
  try {
    command();
    return true;
  } catch (const std::exception& error) {
    ShowErrorBox(parent, error);
    return false;
  }
}

}  // namespace kr::ui
