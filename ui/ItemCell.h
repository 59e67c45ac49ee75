// One entry cell of the main window's grid. The sheet's bytes are the truth:
// the cell shows them decoded from CP932 and reports each edit of the user as
// the bytes to store.
//
// Editing rules:
// - Typed, pasted and input-method text must be encodable in CP932 (the JIS
//   forms are taken as their Windows forms); anything else is refused.
// - The typed length limit counts CP932 bytes; a longer paste is cut at the
//   limit (see cutToLimit). A cell given a longer text
//   (loaded from a file or answered in the guided entry) may be edited as
//   long as its text stays no longer than the one it was given, so the user
//   can always correct it; once the sheet gives the cell a new text, that
//   text's length counts instead.
// - Bytes that are not valid CP932 show as marks (U+FFFD or U+001A, as the
//   codec substitutes them) and stay byte for byte until the user edits that
//   cell. An edit may delete marks and control characters but never add
//   one, and the edited text is stored without them: the cell then shows
//   exactly what was stored, and no substitute byte ever reaches a file.
// - Price cells filter typed characters with NumOnlyKeyPress (digits,
//   backspace, + - /); input-method commits are filtered alike. The editing
//   short-cuts (copy, cut, paste, select all, undo, redo) keep working, and
//   pasted text is not filtered, only limited as above.
//
// What the cell shows:
// - Every price and grazing count within its byte limit is wholly visible:
//   the cell gives its text the room QLineEdit keeps free beside it, and
//   fittingFont() picks a font the widest such value fits in.
// - Week cells show their text from its start whenever they are not being
//   edited, and the whole text as their tool tip.
// - The accessible name tells the letter and the column ("ア 価格").
// - A drag of files is left to the window (which opens the first), never
//   taken as text.
#pragma once

#include <QLineEdit>
#include <optional>

#include "sheet/ResultSheet.h"

namespace kr::ui {

class ItemCell : public QLineEdit {
  Q_OBJECT
 public:
  ItemCell(int row, ItemKind item, QWidget* parent);

  int row() const { return row_; }
  ItemKind item() const { return item_; }
  int lengthLimit() const { return TypedLengthLimit(item_); }

  // The bytes the cell stands for.
  const Bytes& bytes() const { return bytes_; }
  // Shows the sheet's bytes. Emits nothing: a text pushed from the sheet is
  // never reported back as an edit.
  void showBytes(const Bytes& bytes);

  // Whether an edited text may stand in the cell (see the rules above).
  bool acceptsText(const QString& text) const;
  // An insertion (a paste, a drop, an input method's commit) that makes the
  // text too long is cut at the byte limit, at a character boundary, as
  // Windows edit fields cut it: `input` then holds the text with the part
  // that fits and `pos` the cursor after it. False when nothing of it fits,
  // or when it is refused for another reason than its length.
  bool cutToLimit(QString& input, int& pos) const;

  // The font in which every value of this cell's item within its byte limit
  // fits the cell unscrolled, given the window's `font`: that font itself
  // when it fits (and always for week cells), else with its letters at most
  // a pixel closer and then at smaller sizes.
  QFont fittingFont(const QFont& font) const;

 signals:
  // The user changed the text; `bytes` is what the sheet should hold now.
  void edited(ItemCell* cell, const Bytes& bytes);

 protected:
  // Lets the window's menu short-cuts win over the line edit's own bindings
  // (Ctrl+E would otherwise move the cursor instead of opening the settings).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;

 private:
  void onTextEdited(const QString& text);
  bool isWeek() const { return item_ == ItemKind::Debut || item_ == ItemKind::FirstSP; }

  int row_;
  ItemKind item_;
  Bytes bytes_;
  std::size_t givenLength_ = 0;  // bytes of the text the sheet last gave
  int marks_ = 0;                // marks and control characters shown now
  QString accepted_;             // the text shown since the last accepted change
};

}  // namespace kr::ui
