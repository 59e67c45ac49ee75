/*
 * Turns an exception's message into box text and shows it through Prompts.
 */
#include "ui/ErrorBox.h"

#include <QString>

#include "base/Error.h"
#include "ui/Prompts.h"

namespace kr::ui {

void ShowErrorBox(QWidget* parent, const std::exception& error) {
  Prompts::error(parent, QString::fromStdString(ErrorBoxText(error.what())));
}

}  // namespace kr::ui
