#include "ui/KanarollApplication.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTranslator>
#include <stdexcept>

#include "ui/ErrorBox.h"

namespace kr::ui {

namespace {

// Qt's own texts in Japanese: qtbase's translation, built in as a resource
// (ui/CMakeLists.txt).
void InstallQtTranslation(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral(":/kanaroll/translations/qtbase_ja.qm")))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

// Whether a key press is Enter (the main key or the keypad's) without Ctrl,
// Alt or Meta.
bool IsPlainEnter(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Presses the push button that receives Enter (key presses go to the focus
// widget); whether it did.
bool PressedByEnter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* button = qobject_cast<QPushButton*>(receiver);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (!button || !button->isEnabled() || !IsPlainEnter(*key)) return false;
  if (!key->isAutoRepeat()) button->click();
  event->accept();
  return true;
}

QWidget* ErrorParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace

KanarollApplication::KanarollApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallQtTranslation(*this);
}

bool KanarollApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (PressedByEnter(receiver, event)) return true;
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(ErrorParent(), error);
  } catch (...) {
    ShowErrorBox(ErrorParent(), std::runtime_error(kUnknownErrorMessage));
  }
  return false;
}

}  // namespace kr::ui
