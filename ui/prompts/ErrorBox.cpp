#include "ui/prompts/ErrorBox.h"

#include <QString>
#include <new>

#include "base/Error.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {

void ShowErrorBox(QWidget* parent, const std::exception& error) {
  // The standard library's own messages are English and technical.
  const char* message = error.what();
  if (dynamic_cast<const std::bad_alloc*>(&error)) message = kOutOfMemoryMessage;
  Prompts::error(parent, QString::fromStdString(ErrorBoxText(message)));
}

}  // namespace kr::ui
