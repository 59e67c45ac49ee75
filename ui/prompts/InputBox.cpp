#include "ui/prompts/InputBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <limits>

#include "ui/platform/Cp932.h"
#include "ui/look/DialogLook.h"
#include "ui/prompts/InsertionRules.h"

namespace kr::ui {

namespace {

InputBox* g_asking = nullptr;

bool IsKeyboardInput(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
}

// What a window blocked by a modal box does not take: the pointer's presses
// and wheel, drags, and closing.
bool IsOwnInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputBox::InputBox(QWidget* owner, int maxBytes)
    : QDialog(owner),
      owner_(owner ? owner->window() : nullptr),
      prompt_(new QLabel(this)),
      edits_{new QLineEdit(this), new QLineEdit(this)},
      edit_(edits_[0]),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this)) {
  setObjectName(QStringLiteral("InputBox"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  for (QLineEdit* edit : edits_) {
    edit->setObjectName(QStringLiteral("InputBoxEdit"));
    // Answers may be longer than a cell takes when typed; only the box's
    // own limit applies. Control characters are refused, as in the cells.
    edit->setValidator(new Cp932Validator(maxBytes, edit));
    // A paste or a commit that would pass the limit is cut to it.
    new InsertionRules(edit, {[maxBytes](const QString& kept) {
                                const int length = Cp932Length(kept);
                                if (length < 0) return -1;
                                return maxBytes < 0 ? std::numeric_limits<int>::max() : maxBytes - length;
                              }});
    edit->setMinimumWidth(320);
  }
  edits_[1]->hide();
  // OK is the default; a button that takes the focus shows the default
  // frame while it has it, since Enter then presses that button.
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  for (QLineEdit* edit : edits_) layout->addWidget(edit);
  layout->addLayout(buttons);
  KeepFixedSize(this);
  edit_->setFocus();
  // From now on: the owner's keys are kept for the first question, which
  // they were typed for.
  qApp->installEventFilter(this);
}

InputBox::~InputBox() {
  qApp->removeEventFilter(this);
  if (g_asking == this) g_asking = nullptr;
  leave(Rejected);
}

void InputBox::leave(int result) {
  // The keyboard goes back to the owner, as when a modal box closes.
  const bool active = isVisible() && isActiveWindow();
  QDialog::done(result);
  if (active && owner_) owner_->activateWindow();
}

InputBox* InputBox::asking() { return g_asking; }

void InputBox::setQuestion(const QString& caption, const QString& prompt, const QString& initial) {
  setWindowTitle(caption);
  prompt_->setText(prompt);
  // While the box is up, each question has the other of two fields, which
  // takes the keyboard from the one before: a screen reader tells a field
  // when the keyboard comes to it, by its name, and says nothing when the
  // name of the field it is on changes.
  QLineEdit* field = edit_;
  if (isVisible()) field = edits_[field == edits_[0] ? 1 : 0];
  // A screen reader names the field by the question it answers.
  field->setAccessibleName(prompt);
  if (field != edit_) {
    field->show();
    // The keyboard moves before the text changes: a reader that hears of
    // the new text first takes the field as the one it is on already.
    if (edit_->hasFocus()) field->setFocus();
    edit_->hide();
    edit_ = field;
  }
  field->setText(initial);
  field->selectAll();
}

std::optional<QString> InputBox::ask() {
  if (cancelled_) return std::nullopt;
  open_ = true;
  g_asking = this;
  if (!isVisible()) {
    show();
    activateWindow();
  } else if (owner_ && QApplication::activeWindow() == owner_) {
    // The player clicked the owner window: as over a modal box, the
    // keyboard comes back here (but never from another program).
    activateWindow();
  }
  edit_->setFocus();
  deliverKept();
  if (open_) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  g_asking = nullptr;
  if (cancelled_) return std::nullopt;
  return answer_;
}

void InputBox::done(int result) {
  if (result == Accepted) {
    // An OK with no question open (a click in the moment between two)
    // answers nothing.
    if (!open_) return;
    // The answer is the text at the moment of OK: keys that follow in the
    // same batch belong to the next question.
    answer_ = edit_->text();
    open_ = false;
    if (loop_) loop_->exit();
    return;
  }
  cancelled_ = true;
  open_ = false;
  kept_.clear();
  if (loop_) loop_->exit();
  leave(result);
}

bool InputBox::holdsFor(const QWidget& receiver) const {
  const QWidget* window = receiver.window();
  if (window == this) return !open_;
  return owner_ && window == owner_;
}

void InputBox::deliverKept() {
  while (open_ && !kept_.empty()) {
    const std::unique_ptr<QEvent> event = std::move(kept_.front());
    kept_.pop_front();
    QCoreApplication::sendEvent(edit_, event.get());
  }
}

bool InputBox::eventFilter(QObject* watched, QEvent* event) {
  if (cancelled_ || !watched->isWidgetType()) return false;
  const auto& receiver = static_cast<const QWidget&>(*watched);
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride) {
    if (!holdsFor(receiver)) return false;
    // No short-cut fires: the key comes as a key press, which is kept.
    event->accept();
    return true;
  }
  if (IsKeyboardInput(type)) {
    if (!holdsFor(receiver)) return false;
    kept_.emplace_back(event->clone());
    event->accept();
    deliverKept();
    return true;
  }
  if (!owner_ || receiver.window() != owner_ || !IsOwnInput(type)) return false;
  if (type == QEvent::MouseButtonPress && isVisible()) {
    raise();
    activateWindow();
  }
  // A refused drag shows no drop cursor; a refused close leaves the window.
  event->ignore();
  return true;
}

void InputBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) CenterWithoutShownParent(this);
}

QString InputBox::value() const { return edit_->text(); }

}  // namespace kr::ui
