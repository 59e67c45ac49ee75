#include "ui/app/KanarollApplication.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QToolTip>
#include <QTranslator>
#include <stdexcept>

#include "ui/prompts/AccessibleControls.h"
#include "ui/prompts/ErrorBox.h"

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

// Whether a key press is `key` without Ctrl, Alt or Meta (Shift may be held
// for Enter; the keypad's Enter comes with the keypad modifier).
bool IsPlainKey(const QKeyEvent& event, Qt::Key key) {
  return event.key() == key &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Presses the push button that receives Enter (key presses go to the focus
// widget); whether it did.
bool PressedByEnter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* button = qobject_cast<QPushButton*>(receiver);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (!button || !button->isEnabled() ||
      !(IsPlainKey(*key, Qt::Key_Return) || IsPlainKey(*key, Qt::Key_Enter)))
    return false;
  if (!key->isAutoRepeat()) button->click();
  event->accept();
  return true;
}

void PressEscape(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// The first menu of a menu bar that can be opened.
QAction* FirstMenu(const QMenuBar& bar) {
  for (QAction* action : bar.actions())
    if (action->menu() && action->isVisible() && action->isEnabled()) return action;
  return nullptr;
}

// F10 as Windows programs take it: into the active window's menu bar with
// the first menu highlighted (and not dropped down), or out of it again.
// Qt offers the highlighted state only as the one Esc leaves behind when it
// closes a menu that the bar opened, so the first menu is opened and closed
// at once (before anything is drawn). Whether the key was taken.
bool MenuBarByF10(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (!IsPlainKey(*key, Qt::Key_F10) || key->modifiers() & Qt::ShiftModifier) return false;
  QWidget* window = QApplication::activeWindow();
  auto* bar = window ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!bar || !bar->isVisible() || !bar->isEnabled()) return false;
  event->accept();
  if (key->isAutoRepeat()) return true;

  if (QApplication::activePopupWidget() || bar->activeAction()) {
    // Esc closes an open menu, leaving its title highlighted; Esc on the bar
    // then gives the keyboard back.
    while (QWidget* popup = QApplication::activePopupWidget()) {
      PressEscape(popup);
      if (QApplication::activePopupWidget() == popup) popup->close();
    }
    if (bar->activeAction()) PressEscape(bar);
    return true;
  }
  QAction* first = FirstMenu(*bar);
  if (!first) return true;
  bar->setActiveAction(first);
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) PressEscape(menu);
  // A style without keyboard navigation in menu bars leaves nothing
  // highlighted: the first menu then stays open.
  if (!bar->activeAction()) bar->setActiveAction(first);
  return true;
}

// Gives a tooltip label, just polished by the style, the tooltip colours of
// the palette.
void UseToolTipColours(QObject* receiver, const QEvent* event) {
  if (event->type() != QEvent::Polish || !receiver->inherits("QTipLabel")) return;
  auto* tip = static_cast<QWidget*>(receiver);
  QPalette palette = tip->palette();
  const QPalette colours = QToolTip::palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (const QPalette::ColorRole role : {QPalette::ToolTipText, QPalette::ToolTipBase})
      palette.setColor(group, role, colours.color(group, role));
  tip->setPalette(palette);
}

// Enter and F10 as Windows takes them, for every window. An application
// event filter, made with the application: a filter installed later (such
// as the input box's, which keeps a macro's keys for its next question) sees
// each key before these rules do.
class KeyConventions : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* receiver, QEvent* event) override {
    return PressedByEnter(receiver, event) || MenuBarByF10(event);
  }
};

QWidget* ErrorParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace

KanarollApplication::KanarollApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallQtTranslation(*this);
  // Before any window: a field's description, once made, is kept.
  InstallAccessibleControls();
  installEventFilter(new KeyConventions(this));
}

bool KanarollApplication::notify(QObject* receiver, QEvent* event) {
  try {
    const bool handled = QApplication::notify(receiver, event);
    UseToolTipColours(receiver, event);
    return handled;
  } catch (const std::exception& error) {
    ShowErrorBox(ErrorParent(), error);
  } catch (...) {
    ShowErrorBox(ErrorParent(), std::runtime_error(kUnknownErrorMessage));
  }
  return false;
}

}  // namespace kr::ui
