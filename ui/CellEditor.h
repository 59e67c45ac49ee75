// The one line edit of the sheet: it stands on the current cell, shows that
// cell's text and reports each edit of the user as the bytes to store. The
// sheet's bytes are the truth; the editor only ever holds one cell's.
//
// Editing rules (each cell keeps them, whichever cell the editor is on):
// - Typed, pasted and input-method text must be encodable in CP932 (the JIS
//   forms are taken as their Windows forms); anything else is refused.
// - The typed length limit counts CP932 bytes; a longer paste is cut at the
//   limit (see cutToLimit). A cell given a longer text (loaded from a file or
//   answered in the guided entry) may be edited as long as its text stays no
//   longer than the one it was given, so the user can always correct it;
//   once the sheet gives the cell a new text, that text's length counts
//   instead.
// - Bytes that are not valid CP932 show as marks (U+FFFD or U+001A, as the
//   codec substitutes them) and stay byte for byte until the user edits that
//   cell. An edit may delete marks and control characters but never add
//   one, and the edited text is stored without them: the cell then shows
//   exactly what was stored, and no substitute byte ever reaches a file.
// - Price cells filter typed characters with NumOnlyKeyPress (digits,
//   backspace, + - /); input-method commits are filtered alike. The input
//   method is off in price cells.
// - In price and grazing-count cells, full-width digits and + - / become
//   ASCII as they are typed, committed or pasted. The editing
//   short-cuts (copy, cut, paste, select all) keep working, and pasted text
//   is not filtered, only limited as above.
// - Undo and redo belong to the whole sheet (the window's 編集 menu): the
//   line edit's own history, which would only know one cell, is never used.
//
// What the editor shows:
// - Every price and grazing count within its byte limit is wholly visible:
//   the editor gives its text the room QLineEdit keeps free beside it, and
//   fittingFont() picks a font the widest such value fits in.
// - On a week cell it shows the whole text as its tool tip.
// - Its accessible name tells the letter and the column ("ア 価格").
// - A drag of files is left to the window (which opens the first), never
//   taken as text.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include "sheet/ResultSheet.h"

namespace kr::ui {

// How an edit came about: the sheet's history merges a run of typing in one
// cell into one step and keeps every other edit a step of its own.
enum class EditKind { Typing, Paste, Other };

class CellEditor : public QLineEdit {
  Q_OBJECT
 public:
  explicit CellEditor(QWidget* parent);

  int row() const { return row_; }
  ItemKind item() const { return item_; }
  int lengthLimit() const { return TypedLengthLimit(item_); }
  // Prices and grazing counts: full-width digits and signs fold to ASCII.
  bool takesNumbers() const { return item_ == ItemKind::Price || item_ == ItemKind::ST; }

  // Moves onto a cell: its bytes and the length of the text the sheet last
  // gave it. The text shows from its start; nothing is reported as an edit.
  void setCell(int row, ItemKind item, const Bytes& bytes, std::size_t givenLength);
  // The bytes the current cell stands for, and its given length.
  const Bytes& bytes() const { return bytes_; }
  std::size_t givenLength() const { return givenLength_; }
  // Shows the sheet's new bytes for the current cell. Emits nothing: a text
  // pushed from the sheet is never reported back as an edit.
  void showBytes(const Bytes& bytes);

  // Whether an edited text may stand in the cell (see the rules above).
  bool acceptsText(const QString& text) const;
  // An insertion (a paste, a drop, an input method's commit) that makes the
  // text too long is cut at the byte limit, at a character boundary, as
  // Windows edit fields cut it: `input` then holds the text with the part
  // that fits and `pos` the cursor after it. False when nothing of it fits,
  // or when it is refused for another reason than its length.
  bool cutToLimit(QString& input, int& pos) const;

  // The margins the editor keeps around the text of a cell of `item`.
  static QMargins TextMargins(ItemKind item);

  // The font in which every value of `item` within its byte limit fits a
  // cell of `width` unscrolled, given the window's `font`: that font itself
  // when it fits (and always for week cells), else with its letters at most
  // a pixel closer and then at smaller sizes.
  QFont fittingFont(const QFont& font, ItemKind item, int width) const;

  // The undo and redo entries of the window, shown in the context menu in
  // place of the line edit's own.
  void setHistoryActions(QAction* undo, QAction* redo);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  // The user changed the text; `bytes` is what the sheet should hold now.
  void edited(int row, ItemKind item, const Bytes& bytes, EditKind kind);

 protected:
  // Lets the window's menu short-cuts win over the line edit's own bindings
  // (Ctrl+E would otherwise move the cursor instead of opening the settings).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void onTextEdited(const QString& text);
  void showTextFromStart(const QString& text);
  bool isWeek() const { return item_ == ItemKind::Debut || item_ == ItemKind::FirstSP; }

  int row_ = 0;
  ItemKind item_ = ItemKind::Price;
  Bytes bytes_;
  std::size_t givenLength_ = 0;  // bytes of the text the sheet last gave
  int marks_ = 0;                // marks and control characters shown now
  QString accepted_;             // the text shown since the last accepted change
  EditKind pendingKind_ = EditKind::Other;
  QPointer<QAction> undo_;
  QPointer<QAction> redo_;
};

}  // namespace kr::ui
