// The main window's grid, painted: 71 rows of a letter and four cells, in
// three screen columns of 20 rows and a fourth of 11. One widget draws the
// letters, every cell's frame and background (the current cell's too, with
// the focus when the editor has it), their texts and the price
// highlighting; one frameless line edit (CellEditor) stands on the current
// cell's room for text, shows its text and does all editing, as an item
// view's editor does.
//
// For the player it is a grid of entry cells, moved through as in a
// spreadsheet (MoveKeys() lists the keys):
// - Tab and Shift+Tab run through the cells row by row (price, grazing
//   count, debut, first SP), entering at the first or the last cell from
//   the buttons and leaving after the last or before the first.
// - Up and Down go to the same item of the row above or below, in row order
//   (from the last row of a screen column to the first of the next); Left
//   at the start of the text and Right at its end go to the item before or
//   after, as Shift+Tab and Tab do; Ctrl+Home and Ctrl+End go to the first
//   and the last cell. The arrows stay within the grid.
// - Each move selects the new cell's text, as Tab does, and a reader hears
//   the new cell.
// - A click puts the caret where it lands; selection, the clipboard and the
//   context menu work in the cell under the pointer.
// - Week cells show their text from its start, and the whole text as a tool
//   tip.
// - Screen readers see a table of 71 rows and four columns whose cells are
//   entry fields named "ア 価格" that offer their text; each move of the
//   editor tells them the cell it moved to (see SheetAccessibility.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QStaticText>
#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "sheet/ResultSheet.h"
#include "ui/sheet/CellEditor.h"
#include "ui/sheet/CellFrames.h"
#include "ui/sheet/CellPictures.h"

class QAction;
class QKeyEvent;
class QStyleOptionFrame;

namespace kr::ui {

struct CellPosition {
  int row = 0;
  ItemKind item = ItemKind::Price;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

class SheetView : public QWidget, private ResultSheet::Listener {
  Q_OBJECT
 public:
  // Every key with which the sheet moves between cells (the help's table
  // of keys lists them).
  static std::vector<QKeyCombination> MoveKeys();

  // Fills `parent` (the window's client area), beneath its other widgets,
  // and comes after them in the tab order. It shows `sheet`, which must
  // outlive it, and follows its notices.
  SheetView(QWidget* parent, const ResultSheet& sheet);
  ~SheetView() override;

  // Where things are, in the view's coordinates.
  static QRect CellRect(int row, ItemKind item);
  static QRect LetterArea(int row);  // the letter's column beside the row's cells
  std::optional<CellPosition> cellAt(const QPoint& point) const;

  // The line edit on the current cell, made when first asked for (the view
  // asks once it has painted).
  CellEditor* editor();
  // The window's undo and redo entries, for the editor's context menu.
  void setHistoryActions(QAction* undo, QAction* redo);
  CellPosition current() const { return current_; }
  // What is being composed in the editor goes into its cell now: before a
  // command reads or replaces the sheet, or the window closes.
  void commitComposition();
  // Puts the editor on a cell. `selectAll` selects its text, as moving in
  // with the keyboard does.
  void setCurrent(CellPosition cell, bool selectAll = false);

  // The text a cell shows (ShownText: a huge one only from its start).
  const QString& text(int row, ItemKind item) const { return at(row, item).text; }
  // The tool tip a cell shows (week cells with text only).
  QString toolTip(int row, ItemKind item) const;

  // Highlights the price cells of the rows flagged in `background`, the
  // others in the normal colours; the digits on a highlight take black or
  // white, whichever stands out.
  void setHighlights(const std::array<bool, kRowCount>& rows, QColor background);
  // Whether the price of `row` is highlighted.
  bool highlighted(int row) const { return highlights_[static_cast<std::size_t>(row)].has_value(); }
  // How a cell is painted besides its text and font: its colours, and the
  // outline of a highlighted price whose colour alone would not stand out
  // among the other cells (the player's colour stays as it is stored).
  struct CellColours {
    QPalette palette;
    std::optional<QColor> outline;
  };
  const CellColours& cellColours(int row, ItemKind item) const;
  QPalette cellPalette(int row, ItemKind item) const { return cellColours(row, item).palette; }
  QFont cellFont(ItemKind item) const;

 signals:
  // The user changed a cell's text; `bytes` is what the sheet should hold.
  void edited(int row, ItemKind item, const Bytes& bytes, EditKind kind);
  // The editor moved to another cell.
  void currentChanged(CellPosition cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // What a cell draws; its bytes are the sheet's.
  struct Cell {
    QString text;
    // The text laid out in the cell's font, made at its first paint.
    std::optional<QStaticText> layout;
    int lineHeight = 0;
    int shift = 0;
    bool overflows = false;  // wider than the cell: cut at its edge
  };
  // Tells a screen reader that the editor stands on the current cell (only
  // while it has the focus).
  void announceCurrentCell();
  Cell& at(int row, ItemKind item) { return cells_[Index(row, item)]; }
  const Cell& at(int row, ItemKind item) const { return cells_[Index(row, item)]; }
  static std::size_t Index(int row, ItemKind item) {
    return static_cast<std::size_t>(row) * kItemCount + static_cast<std::size_t>(item);
  }
  // The sheet's notices: the cells show the new texts.
  void ItemChanged(int row, ItemKind item, const Bytes& previous) override;
  void CommonPartChanged(const Bytes&) override {}
  void SheetReplaced() override;
  void makeEditor();
  // Puts the editor on the current cell, in its colours and font.
  void placeEditor();
  // Tells the editor where the current cell's background shows, for its
  // caret.
  void placeCaretRoom();
  // The look of a cell's frame, the room inside the frame, and the room for
  // a cell's text in it (both from the cell's top left).
  QStyleOptionFrame frameOption() const;
  QRect insideFrame(ItemKind item) const;
  const QRect& textRoom(ItemKind item) const;
  // The editor's colours: its cell's, over the background the view paints.
  QPalette editorPalette() const;
  // Fits the cells' fonts anew, at the screen's scale, and repaints.
  void fitFonts();
  // Fits them anew when next asked for, without repainting.
  void forgetFits();
  // The editor's font: the fitted one once it shows text or has the focus.
  void fitEditor();
  const QFont& fittedFont(ItemKind item) const;
  void paintLetters(QPainter& painter, const QRegion& dirty);
  void forwardMouse(QMouseEvent* event);
  // The cell a key moves the editor to from the current one, if it is a
  // move key (Left and Right only at the text's ends) and a cell lies there.
  std::optional<CellPosition> moveFor(const QKeyEvent& key) const;
  // The cell's frame and background, and its text unless the editor shows
  // it.
  void paintCell(QPainter& painter, QStyleOptionFrame& frame, int row, ItemKind item);
  // The same, drawn afresh; under the editor, the frame alone.
  void drawCell(QPainter& painter, const QStyleOptionFrame& frame, int row, ItemKind item, bool edited,
                const std::optional<QColor>& outline);
  void paintFrame(QPainter& painter, const QStyleOptionFrame& option, const std::optional<QColor>& outline);
  void updateCell(int row, ItemKind item) { update(CellRect(row, item)); }

  const ResultSheet& sheet_;
  std::array<Cell, static_cast<std::size_t>(kRowCount) * kItemCount> cells_;
  std::array<std::optional<QColor>, kRowCount> highlights_{};
  // The looks cells share, made when first asked for: the normal one, and
  // that of the highlight colour.
  mutable std::optional<CellColours> normalColours_;
  mutable std::optional<std::pair<QColor, CellColours>> highlightColours_;
  const QFont* painterFont_ = nullptr;  // the cell font the painter holds now
  mutable std::array<std::optional<QFont>, kItemCount> fonts_{};
  qreal fittedScale_ = 1;  // the device pixel ratio fonts_ fit
  std::optional<std::array<QGlyphRun, kRowCount>> letters_;
  // The cells' frames, drawn once for each look.
  CellFrames frames_;
  // The prices' finished pixels, for the looks they showed last.
  CellPictures pictures_{cells_.size()};
  // Each column's room for the text inside a cell, from the cell's top left.
  mutable std::array<std::optional<QRect>, kItemCount> contents_{};
  CellEditor* editor_ = nullptr;
  bool editorPending_ = false;
  std::pair<QAction*, QAction*> historyActions_{};
  CellPosition current_;
  bool forwardingMouse_ = false;
};

}  // namespace kr::ui
