#include "ui/sheet/CellEditor.h"

#include <cmath>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QScopedValueRollback>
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
constexpr QMargins kNumberTextMargins{0, 0, -CellEditor::kInnerMargin - 1, 0};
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

// The attributes of `event` as the line edit takes them: the same, with the
// line edit's own caret hidden (the input method's "cursor hidden" state,
// which lasts until its next event). Where the input method wants the caret
// in its text, and whether it shows it, go to `caretAt` and `caretShown`.
QList<QInputMethodEvent::Attribute> WithoutLineEditCaret(const QInputMethodEvent& event, int& caretAt,
                                                         bool& caretShown) {
  caretAt = static_cast<int>(event.preeditString().size());
  caretShown = true;
  bool placed = false;
  QList<QInputMethodEvent::Attribute> attributes;
  for (QInputMethodEvent::Attribute a : event.attributes()) {
    if (a.type == QInputMethodEvent::Cursor) {
      caretAt = a.start;
      caretShown = a.length != 0;
      a.length = 0;
      placed = true;
    }
    attributes.append(a);
  }
  if (!placed) attributes.append({QInputMethodEvent::Cursor, caretAt, 0});
  return attributes;
}

// The first and last device column the ink of `character` covers, drawn in
// `font` on a screen of `dpr` with its origin `phase` (0 to 1) of a device
// pixel into a column, counted from that column. Drawn, not taken from the
// font's metrics: hinting and anti-aliasing decide where ink lands.
std::pair<int, int> InkColumns(QChar character, const QFont& font, qreal dpr, qreal phase) {
  const QFontMetricsF metrics(font);
  constexpr int kPad = 4;  // columns either side, for ink beyond the advance
  QImage image(qCeil(metrics.horizontalAdvance(character) * dpr) + 2 * kPad + 1, qCeil(metrics.height() * dpr) + 1,
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF((kPad + phase) / dpr, metrics.ascent()), QString(character));
  }
  int first = image.width();
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) != 0) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  }
  if (last < 0) return {0, -1};  // a character without ink
  return {first - kPad, last - kPad};
}

// Only the week cells hold words; the input method is off in the others.
bool TakesInputMethod(ItemKind item) { return IsWeekItem(item); }

bool IsEditingShortcut(QKeyEvent* event) {
  for (auto key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                   QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
    if (event->matches(key)) return true;
  return false;
}

bool IsHistoryKey(QKeyEvent* event) {
  return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

}  // namespace

CellEditor::CellEditor(QWidget* parent, const ResultSheet& sheet)
    : QLineEdit(parent), sheet_(sheet), composition_(new Composition(this)) {
  setValidator(new CellValidator(this));
  setTextMargins(TextMargins(item_));
  InsertionRules::Field field;
  field.room = [this](const QString& kept) { return roomBeside(kept); };
  field.number = [this] { return takesNumbers(); };
  field.pasting = [this](bool on) { pendingKind_ = on ? EditKind::Paste : EditKind::Other; };
  field.adjustMenu = [this](QMenu* menu) { adjustMenu(menu); };
  new InsertionRules(this, std::move(field));
  connect(this, &QLineEdit::textEdited, this, &CellEditor::onTextEdited);
  // The line edit's caret stays hidden; the editor draws its own.
  QInputMethodEvent hidden(QString(), WithoutLineEditCaret(QInputMethodEvent(), composingCaret_, composingShowsCaret_));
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

void CellEditor::setCell(int row, ItemKind item, std::size_t givenLength) {
  const bool moved = row != row_ || item != item_;
  // What is being composed goes into the cell it was typed in, before
  // anything here belongs to the next one.
  if (moved) commitComposition();
  row_ = row;
  item_ = item;
  setTextMargins(TextMargins(item));
  // Prices and grazing counts take numbers: the input method is off there
  // (a detached input context on Windows), and on in the week cells, which
  // hold words.
  setAttribute(Qt::WA_InputMethodEnabled, TakesInputMethod(item));
  if (moved && hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  givenLength_ = givenLength;
  const QString text = FromCp932(sheet_.Item(row_, item_));
  marks_ = CountMarks(text);
  showTextFromStart(text);
}

QMargins CellEditor::TextMargins(ItemKind item) {
  return item == ItemKind::Debut || item == ItemKind::FirstSP ? kWeekTextMargins : kNumberTextMargins;
}

void CellEditor::showTextFromStart(const QString& text) {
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

bool CellEditor::sheetChanged() {
  if (reporting_) return true;
  setCell(row_, item_, sheet_.Item(row_, item_).size());
  return false;
}

bool CellEditor::acceptsText(const QString& text) const {
  if (CountMarks(text) > marks_) return false;
  const auto bytes = ToCp932(WithoutMarks(text));
  if (!bytes) return false;
  const auto length = bytes->size();
  return length <= static_cast<std::size_t>(lengthLimit()) || length <= givenLength_;
}

int CellEditor::roomBeside(const QString& kept) const {
  const auto bytes = ToCp932(WithoutMarks(kept));
  if (!bytes) return -1;
  const auto limit = std::max(static_cast<std::size_t>(lengthLimit()), givenLength_);
  return static_cast<int>(limit) - static_cast<int>(bytes->size());
}

void CellEditor::commitComposition() { composition_->commit(); }

void CellEditor::onTextEdited(const QString& text) {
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
  const QScopedValueRollback reporting(reporting_, true);
  emit edited(row_, item_, *bytes, pendingKind_);
}

bool CellEditor::event(QEvent* event) {
  if (event->type() == QEvent::FontChange) inkColumns_.clear();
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
  if (item_ == ItemKind::Price && !IsEditingShortcut(event) &&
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
  pendingKind_ = event->matches(QKeySequence::Paste) ? EditKind::Paste
                 : IsEditingShortcut(event)           ? EditKind::Other
                                                      : EditKind::Typing;
  QLineEdit::keyPressEvent(event);
  pendingKind_ = EditKind::Other;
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

void CellEditor::inputMethodEvent(QInputMethodEvent* event) {
  // A refused commit in a price cell is discarded; the composition goes on.
  const bool refused = item_ == ItemKind::Price && !event->commitString().isEmpty() &&
                       !PassesKeyFilter(event->commitString());
  QInputMethodEvent taken(event->preeditString(),
                          WithoutLineEditCaret(*event, composingCaret_, composingShowsCaret_));
  if (!refused) taken.setCommitString(event->commitString(), event->replacementStart(), event->replacementLength());
  pendingKind_ = refused ? EditKind::Other : EditKind::Typing;
  QLineEdit::inputMethodEvent(&taken);
  pendingKind_ = EditKind::Other;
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
  if (!focused_ || !blinkOn_ || !composingShowsCaret_ || isReadOnly()) return false;
  if (!hasSelectedText()) return true;
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this);
}

QRectF CellEditor::caretRect(const QTransform& device) const {
  const auto toDevice = [&device](qreal x) { return device.map(QPointF(x, 0)).x(); };
  // The line as the line edit lays it out: the text being composed stands
  // at the cursor.
  const QString& composing = composition_->text();
  QString line = displayText();
  line.insert(cursorPosition(), composing);
  const int at = cursorPosition() + (composing.isEmpty() ? 0 : composingCaret_);
  const QFontMetricsF metrics(font());
  const qreal before = metrics.horizontalAdvance(line.left(at));
  // The line edit's caret rectangle reaches five pixels left of where its
  // caret would stand, that place rounded; the text begins on a whole pixel.
  const qreal origin = cursorRect().x() + 5 - qRound(before);
  // One device column, as tall as the line edit's caret.
  const auto columnRect = [&](int column) {
    const QTransform logical = device.inverted();
    const qreal left = logical.map(QPointF(column, 0)).x();
    const qreal right = logical.map(QPointF(column + 1, 0)).x();
    return QRectF(left, cursorRect().y(), right - left, metrics.ascent() + metrics.descent());
  };
  const int column = qFloor(toDevice(origin + before));
  if (line.isEmpty() || (at > 0 && at < line.size())) return columnRect(column);
  // At either end the caret keeps clear of the ink, a column apart where
  // the cell has room, and inside the frame (and a focus line drawn a pixel
  // inside it).
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const qreal dpr = device.m11();
  // The ink of the character beside the caret, from its origin's column.
  const auto ink = [&](QChar character, qreal x) {
    const qreal atDevice = toDevice(x);
    const int originColumn = qFloor(atDevice);
    const qreal phase = atDevice - originColumn;
    // Drawn once for each character, phase and scale in the editor's font.
    const quint64 key = character.unicode() | quint64(qRound(phase * 64)) << 16 | quint64(qRound(dpr * 64)) << 24;
    auto found = inkColumns_.constFind(key);
    if (found == inkColumns_.cend()) {
      if (inkColumns_.size() >= 1024) inkColumns_.clear();
      found = inkColumns_.insert(key, InkColumns(character, font(), dpr, phase));
    }
    return std::pair{originColumn + found->first, originColumn + found->second};
  };
  if (at == 0) {
    const int firstInk = ink(line.front(), origin).first;
    const int leftmost = qCeil(toDevice(contents.left() + 1));
    return columnRect(std::max(firstInk - 2, std::min(leftmost, firstInk - 1)));
  }
  const int lastInk = ink(line.back(), origin + metrics.horizontalAdvance(line.left(at - 1))).second;
  const int rightmost = qCeil(toDevice(contents.left() + contents.width())) - 1;
  return columnRect(std::max(column, std::min(lastInk + 2, std::max(rightmost, lastInk + 1))));
}

void CellEditor::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!caretShown()) return;
  QPainter painter(this);
  // Inverting what it stands on where the painter can, as the line edit's.
  if (painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter.fillRect(caretRect(painter.deviceTransform()), palette().text());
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
}

}  // namespace kr::ui
