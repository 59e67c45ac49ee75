// The one line edit of the sheet: it stands on the current cell, shows that
// cell's text and reports each edit of the user, where it comes in, as the
// bytes to store with the kind of edit it was. The sheet's bytes are the
// truth: the line edit holds the current cell's text as it shows it, shown
// afresh whenever the sheet changes under it, and the editor keeps, for
// each cell, the length of the text the sheet last gave it (the editing
// rules below need it). The painted view keeps neither.
//
// Editing rules (each cell keeps them, whichever cell the editor is on):
// - Typed, pasted and input-method text must be encodable in CP932 (the JIS
//   forms are taken as their Windows forms); anything else is refused.
// - The typed length limit counts CP932 bytes. Pastes, drops and input-method
//   commits follow InsertionRules: a paste replaces the selection, gives its
//   first line, and what would pass the limit is cut from its own end. A cell
//   given a longer text (loaded from a file or answered in the guided entry)
//   may be edited as long as its text stays no longer than the one it was
//   given, so the user can always correct it; once the sheet gives the cell
//   a new text, that text's length counts instead.
// - Bytes that are not valid CP932 show as marks (U+FFFD or U+001A, as the
//   codec substitutes them) and stay byte for byte until the user edits that
//   cell. An edit may delete marks and control characters but never add
//   one, and the edited text is stored without them: the cell then shows
//   exactly what was stored, and no substitute byte ever reaches a file.
// - Price cells filter typed characters with NumOnlyKeyPress (digits,
//   backspace, + - /); input-method commits are filtered alike. The input
//   method is off in price and grazing-count cells.
// - In price and grazing-count cells, full-width digits and + - / become
//   ASCII as they are typed, committed or pasted, and blanks around a pasted
//   value are dropped. The editing short-cuts (copy, cut, paste, select all)
//   keep working, and pasted text is not key-filtered, only limited as above.
// - Text still being composed in the input method belongs to the cell it was
//   typed in: before the editor moves, it is committed there, and before a
//   command reads the sheet (commitComposition()). The menu bar, a menu or
//   another window taking the keyboard meanwhile leaves it being composed.
// - Undo and redo belong to the whole sheet (the window's 編集 menu): the
//   line edit's own history, which would only know one cell, is never used.
//
// What the editor shows:
// - Every price and grazing count within its byte limit is wholly visible:
//   the editor gives its text the room QLineEdit keeps free beside it, and
//   FittingFont() picks a font the widest such value fits in, as large as
//   the cell allows at the screen's scale, with the caret after it clear of
//   the last character.
// - It stands frameless on the cell's room for text, as an item view's
//   editor does: the view paints the cell's frame and background under it
//   (the frame in the line edit's look, with the focus when the editor has
//   it), and the editor draws only its text, the selection and the caret.
// - The editor draws its own caret (CellCaret), one device pixel wide at
//   every scale, clear of the ink at either end of the text: before the
//   first character it stands left of that character's ink, after the last
//   one right of it, with a free column between wherever the cell has room.
// - On a week cell it shows the whole text as its tool tip.
// - Screen readers find it as the one child of the cell it stands on, which
//   carries the name ("ア 価格"); the editor has no name of its own, so that a
//   reader tells the two apart.
// - A drag of files is left to the window (which opens the first), never
//   taken as text.
#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QPointer>
#include <array>

#include "sheet/ResultSheet.h"
#include "ui/sheet/CellCaret.h"

namespace kr::ui {

class Composition;

// How an edit came about: the sheet's history merges a run of typing in one
// cell into one step and keeps every other edit a step of its own.
enum class EditKind { Typing, Paste, Other };

class CellEditor : public QLineEdit {
  Q_OBJECT
 public:
  // `sheet` must outlive the editor.
  CellEditor(QWidget* parent, const ResultSheet& sheet);

  int row() const { return row_; }
  ItemKind item() const { return item_; }
  int lengthLimit() const { return TypedLengthLimit(item_); }
  // Prices and grazing counts: full-width digits and signs fold to ASCII.
  bool takesNumbers() const { return IsNumberItem(item_); }

  // Moves onto a cell, showing its text from the sheet from its start.
  // Nothing is reported as an edit.
  void setCell(int row, ItemKind item);
  // The length of the text the sheet last gave the current cell.
  std::size_t givenLength() const { return given_[Index(row_, item_)]; }
  // The sheet's text of a cell changed. The user's own edit coming back
  // changes nothing (the editor shows it already); any other text's length
  // becomes the cell's given one, and on the editor's cell the text shows.
  // Emits nothing: a text pushed from the sheet is never reported back as
  // an edit. Returns whether the editor shows a new text.
  bool sheetChanged(int row, ItemKind item);
  // Every cell's text changed at once (an open): as sheetChanged for each.
  void sheetReplaced();

  // Puts `text` in place of the selection as an edit of the player's,
  // through the same rules as typing (a screen reader's editable text).
  void insertText(const QString& text);

  // Whether an edited text may stand in the cell (see the rules above).
  bool acceptsText(const QString& text) const;
  // How many CP932 bytes may arrive in the cell with `kept` standing in it.
  int roomBeside(const QString& kept) const;

  // Ends the input method's composition, its text committed into the
  // current cell: the platform's input method is reset (some platforms
  // commit then, others drop the text), and what it dropped is committed
  // here. Nothing happens without a composition.
  void commitComposition();

  // The room a cell of `item` gives its text, from the room inside its
  // frame: the margins around it.
  static QMargins TextMargins(ItemKind item);

  // The cell the editor stands on and its frame's columns: the caret keeps
  // inside the frame.
  void setCellRoom(const CellCaret::Room& room);
  // Where the text begins now, in the editor's coordinates (scrolled as it
  // shows).
  qreal textOrigin() const;

  // The font in which every value of `item` within its byte limit fits a
  // cell whose text has `room` logical pixels, unscrolled, on a screen of
  // `dpr` (and `dpi` logical dots per inch), given the window's `font`: the
  // largest size, in whole device pixels, up to that font's own (always
  // that font for week cells); from 150 % on, with its letters a device
  // pixel further apart, so that the caret after the last one stands clear
  // of its ink.
  static QFont FittingFont(const QFont& font, ItemKind item, int room, qreal dpr, qreal dpi);

  // Whether the caret blinks now: only while the editor has the focus.
  bool caretBlinking() const { return blink_.isActive(); }

  // The undo and redo entries of the window, shown in the context menu in
  // place of the line edit's own.
  void setHistoryActions(QAction* undo, QAction* redo);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  // The user changed the text; `bytes` is what the sheet should hold now.
  void edited(int row, ItemKind item, const Bytes& bytes, EditKind kind);
  // The player moved the caret, or changed the selection
  // (`selectionChanged`), with a key, the pointer, the input method or the
  // context menu; told after the edit that came with it. A move to another
  // cell, or a text the sheet gives, is none.
  void caretMoved(bool selectionChanged);

 protected:
  // Lets the window's menu short-cuts win over the line edit's own bindings
  // (Ctrl+E would otherwise move the cursor instead of opening the settings).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  static std::size_t Index(int row, ItemKind item) {
    return static_cast<std::size_t>(row) * kItemCount + static_cast<std::size_t>(item);
  }
  // Tells the edit that just came in, if the text now differs from the
  // sheet's, as an edit of `kind`. Every way the player edits ends here.
  void report(EditKind kind);
  // Where the caret and the selection are.
  struct CaretPlace {
    int cursor;
    int selectionStart;
    int selectionLength;
    friend bool operator==(const CaretPlace&, const CaretPlace&) = default;
  };
  CaretPlace caretPlace() const { return {cursorPosition(), selectionStart(), selectionLength()}; }
  // Reports the edit of `kind` the player just made, and then, if the caret
  // or the selection is no longer at `before`, that it moved.
  void reportAfter(const CaretPlace& before, EditKind kind);
  // Shows the sheet's text of the current cell from its start.
  void showSheetText();
  // Whether the editor shows `bytes` as the text of its cell.
  bool shows(const Bytes& bytes) const;
  // Puts the window's undo and redo in place of the line edit's own.
  void adjustMenu(QMenu* menu);
  bool isWeek() const { return IsWeekItem(item_); }
  // The caret: shown again, and blinking afresh, after every change.
  void restartBlink();
  bool caretShown() const;

  const ResultSheet& sheet_;
  int row_ = 0;
  ItemKind item_ = ItemKind::Price;
  // For each cell, the bytes of the text the sheet last gave it.
  std::array<std::size_t, static_cast<std::size_t>(kRowCount) * kItemCount> given_{};
  int marks_ = 0;                // marks and control characters shown now
  Composition* composition_;     // the input method's text not yet committed
  CellCaret caret_{*this};
  CellCaret::Room room_;
  bool focused_ = false;
  bool blinkOn_ = true;
  QBasicTimer blink_;
  QPointer<QAction> undo_;
  QPointer<QAction> redo_;
};

}  // namespace kr::ui
