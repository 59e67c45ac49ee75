#include "ui/prompts/InsertionRules.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

#include "sheet/Constants.h"
#include "ui/platform/Cp932.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c.unicode() == 0x3000; }

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// The text of the field with `length` characters from `from` taken out.
QString Without(QString text, qsizetype from, qsizetype length) {
  from = std::clamp<qsizetype>(from, 0, text.size());
  text.remove(from, std::clamp<qsizetype>(length, 0, text.size() - from));
  return text;
}

// The field's text without its selection: what stays beside an arrival.
QString KeptText(const QLineEdit* edit) {
  if (!edit->hasSelectedText()) return edit->text();
  return Without(edit->text(), edit->selectionStart(), edit->selectedText().size());
}

// The text up to its first line break.
QStringView FirstLine(QStringView text) {
  const auto end = std::find_if(text.begin(), text.end(), [](QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
  });
  return text.first(end - text.begin());
}

QStringView WithoutBlanksAround(QStringView text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.sliced(first, last - first);
}

}  // namespace

std::optional<QString> FitArrival(const QString& text, int room, Arrival arrival, bool number) {
  QStringView line = text;
  if (arrival == Arrival::Paste) {
    line = FirstLine(line);
    if (number) line = WithoutBlanksAround(line);
  }
  if (room < 0) return std::nullopt;
  // Every character takes a byte at least, so no more than `room` of them
  // can go in: only those are converted. The rest still refuses the whole
  // text when it holds a control character or one CP932 cannot hold; each
  // is looked up alone (ToCp932 takes a text character by character).
  const qsizetype head = std::min<qsizetype>(line.size(), room);
  const QStringView rest = line.sliced(head);
  if (std::any_of(rest.begin(), rest.end(), IsControl) || !Cp932CanHold(rest)) return std::nullopt;
  QString piece = ToWindowsForms(line.first(head).toString());
  if (number) piece = ToNumberForms(piece);
  for (QChar c : piece)
    if (IsControl(c)) return std::nullopt;
  const std::optional<std::string> bytes = ToCp932(piece);
  if (!bytes) return std::nullopt;
  const auto limit = static_cast<std::size_t>(room);
  if (head == line.size() && bytes->size() <= limit) return piece;
  // Each character of the piece is one CP932 character of one or two bytes
  // (a pair of surrogates cannot be encoded and was refused above).
  qsizetype characters = 0;
  std::size_t used = 0;
  for (std::size_t i = 0; i < bytes->size(); ++characters) {
    const std::size_t width = IsLeadByte(static_cast<unsigned char>((*bytes)[i])) ? 2 : 1;
    if (used + width > limit) break;
    used += width;
    i += width;
  }
  if (characters == 0) return std::nullopt;
  return piece.left(characters);
}

InsertionRules::InsertionRules(QLineEdit* edit, Field field)
    : QObject(edit), edit_(edit), field_(std::move(field)) {
  edit_->installEventFilter(this);
}

bool InsertionRules::insert(const QString& text) {
  const auto fitted = FitArrival(text, field_.room(KeptText(edit_)), Arrival::Paste, field_.number());
  if (!fitted) {
    Prompts::beep();
    return false;
  }
  field_.pasting(true);
  edit_->insert(*fitted);
  field_.pasting(false);
  return true;
}

bool InsertionRules::paste(QClipboard::Mode mode) {
  const QString text = QGuiApplication::clipboard()->text(mode);
  // An empty clipboard changes nothing, as in a Windows edit field.
  if (text.isEmpty()) return false;
  return insert(text);
}

bool InsertionRules::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ || resending_ || edit_->isReadOnly()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      // The middle button pastes the selection where there is one (X11).
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
          QGuiApplication::clipboard()->supportsSelection()) {
        edit_->deselect();
        paste(QClipboard::Selection);
        event->accept();
        return true;
      }
      break;
    case QEvent::InputMethod:
      return fitCommit(event);
    case QEvent::Drop:
      return fitDrop(event);
    case QEvent::ContextMenu:
      return showMenu(event);
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool InsertionRules::fitCommit(QEvent* event) {
  auto* input = static_cast<QInputMethodEvent*>(event);
  const QString commit = input->commitString();
  if (commit.isEmpty()) return false;
  // The line edit takes out the selection, then the replaced range around
  // the caret, and puts the commit there.
  int caret = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
  const QString kept = Without(KeptText(edit_), caret + input->replacementStart(), input->replacementLength());
  const auto fitted = FitArrival(commit, field_.room(kept), Arrival::Commit, field_.number());
  if (fitted && *fitted == commit) return false;
  if (!fitted) Prompts::beep();
  // The composition goes on (or ends) as the input method says; only the
  // committed text is cut or refused.
  if (fitted)
    input->setCommitString(*fitted, input->replacementStart(), input->replacementLength());
  else
    input->setCommitString(QString());
  return false;
}

bool InsertionRules::fitDrop(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  // A move within the field keeps its length; the line edit handles it.
  // Files are no text for a field (the sheet's window opens them).
  if (!drop->mimeData()->hasText() || drop->mimeData()->hasUrls() || drop->source() == edit_) return false;
  const QString text = drop->mimeData()->text();
  // A drop lands at the pointer, with nothing of the field replaced.
  const auto fitted = FitArrival(text, field_.room(edit_->text()), Arrival::Paste, field_.number());
  if (fitted && *fitted == text) return false;
  if (!fitted) {
    Prompts::beep();
    drop->ignore();
    QDragLeaveEvent leave;  // the drop caret goes
    QCoreApplication::sendEvent(edit_, &leave);
    return true;
  }
  QMimeData data;
  data.setText(*fitted);
  QDropEvent fittedDrop(drop->position(), drop->possibleActions(), &data, drop->buttons(), drop->modifiers());
  fittedDrop.setDropAction(drop->dropAction());
  resending_ = true;
  QCoreApplication::sendEvent(edit_, &fittedDrop);
  resending_ = false;
  drop->setDropAction(fittedDrop.dropAction());
  drop->setAccepted(fittedDrop.isAccepted());
  return true;
}

bool InsertionRules::showMenu(QEvent* event) {
  auto* request = static_cast<QContextMenuEvent*>(event);
  QMenu* menu = edit_->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The line edit's paste entry (its text, then a TAB and the short-cut).
  const QString pasteText = QLineEdit::tr("&Paste");
  for (QAction* entry : menu->actions()) {
    if (entry->text().section(QLatin1Char('\t'), 0, 0) != pasteText) continue;
    entry->disconnect(edit_);
    connect(entry, &QAction::triggered, this, [this] { paste(); });
  }
  field_.adjustMenu(menu);
  menu->popup(request->globalPos());
  request->accept();
  return true;
}

}  // namespace kr::ui
