#include "ui/sheet/CellEditor.h"

#include <cmath>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QValidator>

#include "sheet/Statistics.h"
#include "ui/sheet/CellLabels.h"
#include "ui/platform/Cp932.h"
#include "ui/prompts/Composition.h"
#include "ui/prompts/InsertionRules.h"

namespace kr::ui {

namespace {

// What the codec puts for bytes it cannot decode (U+FFFD, or U+001A, which
// is a control character), and the control characters a file may hold: none
// of them can be typed, and none is stored by an edit.
bool IsMark(QChar c) { return c.unicode() == 0xFFFD || c.unicode() < 0x20 || c.unicode() == 0x7F; }

int CountMarks(const QString& text) {
  int n = 0;
  for (QChar c : text)
    if (IsMark(c)) ++n;
  return n;
}

QString WithoutMarks(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (!IsMark(c)) out.append(c);
  return out;
}

// Hands each edit of the cell to CellEditor::acceptsText().
class CellValidator : public QValidator {
 public:
  explicit CellValidator(CellEditor* cell) : QValidator(cell), cell_(cell) {}
  State validate(QString& input, int&) const override {
    input = ToWindowsForms(input);  // one for one: the cursor stays valid
    if (cell_->takesNumbers()) input = ToNumberForms(input);
    // Pastes and commits arrive already fitted (InsertionRules); what is
    // still too long, such as a key typed at the limit, is refused.
    return cell_->acceptsText(input) ? Acceptable : Invalid;
  }
  void fixup(QString& input) const override {
    input = ToWindowsForms(input);
    if (cell_->takesNumbers()) input = ToNumberForms(input);
  }

 private:
  CellEditor* cell_;
};

bool PassesKeyFilter(const QString& typed) {
  // Full-width digits and signs count as the digits and signs they fold to.
  const QString text = ToNumberForms(typed);
  for (QChar c : text)
    if (!NumOnlyKeyPress(c.unicode())) return false;
  return true;
}

// QLineEdit keeps room free beside its text (kInnerMargin). Every cell keeps
// it on the left, where the caret before the first character stands. A price
// or grazing count gives its text that room on the right and a pixel more
// (the caret after the last character needs only the pixel the size search
// keeps for it), so the search has the width it had when the text began a
// pixel further left. A week, often longer than its cell, keeps the room on
// the right: the text is cut where the frame begins and never draws over it.
constexpr QMargins kNumberTextMargins{0, 0, -CellCaret::kInnerMargin - 1, 0};
constexpr QMargins kWeekTextMargins{0, 0, 0, 0};

// What prices and grazing counts are typed with: digits and the signs the
// price key filter lets through.
constexpr char16_t kValueCharacters[] = u"0123456789+-/";
constexpr int kSmallestFittingPixelSize = 7;

// The letter spacing, in logical pixels, that keeps a column free between the
// last character and the caret after it on a screen of `dpr`. The ink of a
// digit reaches the end of its advance, where the caret stands. Below 150 %
// the caret may touch it, as in most line edits; from 150 % on, where
// strokes are two device pixels and more, a caret touching one reads as part
// of it: there the letters stand a device pixel further apart.
qreal CaretClearingSpacing(qreal dpr) { return qRound(dpr) > 1 ? 1 / dpr : 0; }

// The width QLineEdit needs to show the widest value of `length` characters
// unscrolled: the text rounded as it rounds it, and the cursor's pixel.
int WidestValueWidth(const QFont& font, int length) {
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (QChar c : QStringView(kValueCharacters))
    widest = std::max(widest, metrics.horizontalAdvance(QString(length, c)));
  return qRound(widest) + 1;
}

// `font` at `devicePixels` on a screen of `dpr` (of `dpi` logical dots per
// inch): in whole pixels where that is a whole logical size, else in points.
QFont AtDevicePixels(const QFont& font, int devicePixels, qreal dpr, qreal dpi) {
  const qreal logical = devicePixels / dpr;
  QFont sized = font;
  if (qFuzzyCompare(logical, std::round(logical)))
    sized.setPixelSize(qRound(logical));
  else
    sized.setPointSizeF(logical * 72 / dpi);
  return sized;
}

// Only the week cells hold words; the input method is off in the others.
bool TakesInputMethod(ItemKind item) { return IsWeekItem(item); }

// (Each match asks the platform theme for the key's bindings afresh: a key
// press asks each once.)
bool IsHistoryKey(QKeyEvent* event) {
  return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

// The editing short-cuts besides undo and redo.
bool IsEditingShortcut(QKeyEvent* event) {
  for (auto key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll})
    if (event->matches(key)) return true;
  return false;
}

}  // namespace

CellEditor::CellEditor(QWidget* parent, const ResultSheet& sheet)
    : QLineEdit(parent), sheet_(sheet), composition_(new Composition(this)) {
  // As an item view's editor: the view paints the cell's frame and
  // background, the editor only what it shows over them.
  setFrame(false);
  setValidator(new CellValidator(this));
  InsertionRules::Field field;
  field.room = [this](const QString& kept) { return roomBeside(kept); };
  field.number = [this] { return takesNumbers(); };
  field.pasting = [this](bool started) {
    if (!started) report(EditKind::Paste);
  };
  field.adjustMenu = [this](QMenu* menu) { adjustMenu(menu); };
  new InsertionRules(this, std::move(field));
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) given_[Index(row, item)] = sheet_.Item(row, item).size();
  // The line edit's caret stays hidden; the editor draws its own.
  QInputMethodEvent hidden(QString(), caret_.hidingLineEditCaret(QInputMethodEvent()));
  QLineEdit::inputMethodEvent(&hidden);
  connect(this, &QLineEdit::cursorPositionChanged, this, &CellEditor::restartBlink);
  connect(this, &QLineEdit::selectionChanged, this, &CellEditor::restartBlink);
  connect(this, &QLineEdit::textChanged, this, &CellEditor::restartBlink);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The whole text of a week, however narrow the cell; shown as typed
    // (markup and blanks included).
    setToolTip(CellToolTip(item_, text));
  });
}

void CellEditor::setCell(int row, ItemKind item) {
  const bool moved = row != row_ || item != item_;
  // What is being composed goes into the cell it was typed in, before
  // anything here belongs to the next one.
  if (moved) commitComposition();
  row_ = row;
  item_ = item;
  // Prices and grazing counts take numbers: the input method is off there
  // (a detached input context on Windows), and on in the week cells, which
  // hold words.
  setAttribute(Qt::WA_InputMethodEnabled, TakesInputMethod(item));
  if (moved && hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  showSheetText();
}

QMargins CellEditor::TextMargins(ItemKind item) {
  return item == ItemKind::Debut || item == ItemKind::FirstSP ? kWeekTextMargins : kNumberTextMargins;
}

void CellEditor::showSheetText() {
  const QString text = FromCp932(sheet_.Item(row_, item_));
  marks_ = CountMarks(text);
  // setText also starts the line edit's own undo afresh: it never reaches
  // back into another cell's text.
  setText(text);
  // A text longer than the narrow cell shows from its start, not its end.
  setCursorPosition(0);
}

QFont CellEditor::FittingFont(const QFont& font, ItemKind item, int room, qreal dpr, qreal dpi) {
  if (!IsNumberItem(item)) return font;
  const int largest = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  // Sizes go down a device pixel at a time: at 125 % a font may be 10.4
  // logical pixels tall, where whole logical pixels would skip that size.
  // Widths grow about as the size does: the search starts just above the
  // size the window's font suggests, each size tried being a font to load.
  const int length = TypedLengthLimit(item);
  const qreal spacing = CaretClearingSpacing(dpr);
  const auto spaced = [spacing](QFont sized) {
    if (spacing > 0) sized.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return sized;
  };
  QFont candidate = spaced(font);
  const int largestDevice = qRound(largest * dpr);
  const int widest = WidestValueWidth(candidate, length);
  if (widest <= room) return candidate;
  const int start = std::min(largestDevice - 1, largestDevice * room / widest + 1);
  for (int device = start; device >= qCeil(kSmallestFittingPixelSize * dpr); --device) {
    candidate = spaced(AtDevicePixels(font, device, dpr, dpi));
    if (WidestValueWidth(candidate, length) <= room) return candidate;
  }
  return candidate;  // the smallest tried: as much as can be shown
}

bool CellEditor::sheetChanged(int row, ItemKind item) {
  const Bytes& bytes = sheet_.Item(row, item);
  const bool here = row == row_ && item == item_;
  // What the editor reported is shown already: the echo keeps the length
  // the cell was given, and the caret where the player left it.
  if (here && shows(bytes)) return false;
  given_[Index(row, item)] = bytes.size();
  if (here) showSheetText();
  return here;
}

void CellEditor::sheetReplaced() {
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) given_[Index(row, item)] = sheet_.Item(row, item).size();
  showSheetText();
}

bool CellEditor::shows(const Bytes& bytes) const {
  const QString shown = text();
  const QString decoded = FromCp932(bytes);
  if (shown == decoded) return true;
  // The line edit takes a text it is given through its validator, which
  // puts full-width digits in a number cell as ASCII (the sheet keeps the
  // bytes until the player edits the cell).
  QString taken = decoded;
  int position = 0;
  return validator()->validate(taken, position) != QValidator::Invalid && shown == taken;
}

void CellEditor::insertText(const QString& text) {
  insert(text);
  report(EditKind::Other);
}

bool CellEditor::acceptsText(const QString& text) const {
  if (CountMarks(text) > marks_) return false;
  const auto bytes = ToCp932(WithoutMarks(text));
  if (!bytes) return false;
  const auto length = bytes->size();
  return length <= static_cast<std::size_t>(lengthLimit()) || length <= givenLength();
}

int CellEditor::roomBeside(const QString& kept) const {
  const auto bytes = ToCp932(WithoutMarks(kept));
  if (!bytes) return -1;
  const auto limit = std::max(static_cast<std::size_t>(lengthLimit()), givenLength());
  return static_cast<int>(limit) - static_cast<int>(bytes->size());
}

void CellEditor::commitComposition() { composition_->commit(); }

void CellEditor::report(EditKind kind) {
  const QString text = this->text();
  // The editor shows the sheet's text until the player edits it.
  if (shows(sheet_.Item(row_, item_))) return;
  const QString storable = WithoutMarks(text);
  const auto bytes = ToCp932(storable);
  if (!bytes) {  // cannot happen after validation; keep the stored bytes
    setText(FromCp932(sheet_.Item(row_, item_)));
    return;
  }
  if (storable != text) {
    // Marks were dropped: show what is stored, keeping the
    // cursor beside the character it stood after.
    const int cursor = cursorPosition() - CountMarks(text.left(cursorPosition()));
    setText(FromCp932(*bytes));
    setCursorPosition(cursor);
  }
  marks_ = CountMarks(this->text());
  emit edited(row_, item_, *bytes, kind);
}

bool CellEditor::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Undo and redo are the sheet's, never the line edit's.
    if (IsHistoryKey(key)) {
      event->ignore();
      return true;
    }
    // Only keys with a modifier, and keys that type nothing (F-keys), can be
    // the window's short-cuts; plain typing never looks for them.
    const bool maybeShortcut =
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        key->text().isEmpty();
    const QKeySequence pressed(key->keyCombination());
    if (maybeShortcut) for (const QAction* action : window()->findChildren<QAction*>()) {
      if (action->isEnabled() && action->shortcuts().contains(pressed)) {
        event->ignore();  // not ours: the short-cut map takes the key
        return true;
      }
    }
  }
  return QLineEdit::event(event);
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
  // With nothing to undo or redo the window's entries are off: the key does
  // nothing here either.
  if (IsHistoryKey(event)) {
    event->accept();
    return;
  }
  const bool editingShortcut = IsEditingShortcut(event);
  if (item_ == ItemKind::Price && !editingShortcut &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    const QString text = event->text();
    // Keys that type a printable character (or Enter and Escape, which the
    // filter discards as well) go through the filter; editing keys such as
    // Delete, the arrows, Home and End do not type a character.
    const bool typesCharacter = !text.isEmpty() && event->key() != Qt::Key_Delete &&
                                (text.at(0).isPrint() || text.at(0).unicode() < 0x20);
    if (typesCharacter && !PassesKeyFilter(text)) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
  // A cut by its short-cut is a step of its own; a paste never comes here
  // (InsertionRules takes it).
  report(editingShortcut ? EditKind::Other : EditKind::Typing);
}

void CellEditor::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  focused_ = true;
  restartBlink();
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  focused_ = false;
  restartBlink();  // stops it
  // Leaving a week cell shows its text from the start again. The menu bar,
  // a menu or another window taking the keyboard for a while does not
  // count, and neither does any move while text is being composed: the
  // input method goes on with it when the cell has the keyboard again (a
  // move of the cursor would end the composition, and the input method
  // would commit it to wherever the keyboard is now).
  const Qt::FocusReason reason = event->reason();
  const bool forAWhile = reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
                         reason == Qt::ActiveWindowFocusReason;
  if (isWeek() && !forAWhile && composition_->text().isEmpty()) setCursorPosition(0);
}

void CellEditor::dragEnterEvent(QDragEnterEvent* event) {
  // Files (a file manager's drag also carries their paths as text) are for
  // the window; ignored here, the drag goes on to it.
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QLineEdit::dragEnterEvent(event);
}

void CellEditor::dropEvent(QDropEvent* event) {
  QLineEdit::dropEvent(event);
  report(EditKind::Other);
}

void CellEditor::mouseMoveEvent(QMouseEvent* event) {
  // A drag of the selection starts here, and a move out of the cell takes
  // the text away once it is dropped elsewhere.
  QLineEdit::mouseMoveEvent(event);
  report(EditKind::Other);
}

void CellEditor::inputMethodEvent(QInputMethodEvent* event) {
  // A refused commit in a price cell is discarded; the composition goes on.
  const bool refused = item_ == ItemKind::Price && !event->commitString().isEmpty() &&
                       !PassesKeyFilter(event->commitString());
  QInputMethodEvent taken(event->preeditString(), caret_.hidingLineEditCaret(*event));
  if (!refused) taken.setCommitString(event->commitString(), event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&taken);
  report(EditKind::Typing);
  event->accept();
  restartBlink();
}

QVariant CellEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  // What the platform asks before it switches the input method on or off.
  if (query == Qt::ImEnabled) return TakesInputMethod(item_) && isEnabled();
  return QLineEdit::inputMethodQuery(query);
}

// --- the caret ---------------------------------------------------------------

void CellEditor::restartBlink() {
  blinkOn_ = true;
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  if (focused_ && flashTime >= 2)
    blink_.start(flashTime / 2, this);
  else
    blink_.stop();
  update();
}

void CellEditor::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QLineEdit::timerEvent(event);
    return;
  }
  blinkOn_ = !blinkOn_;
  update();
}

bool CellEditor::caretShown() const {
  // Where QLineEdit shows its caret: with the focus, while the input method
  // does not hide it, and not over a selection (unless the style says so).
  if (!focused_ || !blinkOn_ || !caret_.inputMethodShowsCaret() || isReadOnly()) return false;
  if (!hasSelectedText()) return true;
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this);
}

void CellEditor::setRoomInsideFrame(const QRect& inside) {
  insideFrame_ = inside;
  update();
}

qreal CellEditor::textOrigin() const { return caret_.textOrigin({composition_->text(), cursorRect()}); }

void CellEditor::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!caretShown()) return;
  QPainter painter(this);
  // Inverting what it stands on where the painter can, as the line edit's.
  if (painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  const QRectF caret = caret_.rect(painter.deviceTransform(), {composition_->text(), cursorRect()}, insideFrame_);
  painter.fillRect(caret, palette().text());
}

void CellEditor::setHistoryActions(QAction* undo, QAction* redo) {
  undo_ = undo;
  redo_ = redo;
}

void CellEditor::adjustMenu(QMenu* menu) {
  // The line edit's own undo and redo lead the menu; the sheet's take their
  // places (with the window's enabled state and short-cuts).
  const QList<QAction*> actions = menu->actions();
  if (!isReadOnly() && actions.size() >= 2) {
    const std::pair<QAction*, QAction*> swaps[] = {{actions[0], undo_}, {actions[1], redo_}};
    for (const auto& [own, sheets] : swaps) {
      if (sheets) menu->insertAction(own, sheets);
      menu->removeAction(own);
      own->deleteLater();
    }
  }
  // The line edit's own entries (cut, delete) edit the text in their
  // handlers, which run first: each is an edit of its own.
  for (QAction* entry : menu->actions())
    if (entry != undo_ && entry != redo_)
      connect(entry, &QAction::triggered, this, [this] { report(EditKind::Other); });
}

}  // namespace kr::ui
