/*
 * Answers Qt's accessibility queries about the sheet by reading the view and its editor afresh
 * each time. The factory gives a view a table interface, and the table makes a cell interface the
 * first time that cell is asked for, then returns the same one. Cells hold only a pointer to the
 * view and a position, so they need no update when texts change. Text questions go to the editor
 * when it stands on the cell and to the view otherwise, and edits bring the editor to the cell
 * first. The editor's own interface only leads from the keyboard focus to the current cell.
 */
#include "ui/sheet/SheetAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPointer>
#include <map>

#include "ui/platform/Cp932.h"
#include "ui/prompts/AccessibleControls.h"
#include "ui/sheet/CellLabels.h"
#include "ui/sheet/ReaderEvents.h"
#include "ui/sheet/SheetView.h"

namespace kr::ui {

namespace {

int IndexOf(CellPosition cell) { return CellIndex(cell.row, cell.item); }

QAccessibleInterface* CellOf(SheetView* view, CellPosition cell) { return CellInterface(view, cell.row, cell.item); }

// One cell of the table: an entry field. The cell the editor stands on
// offers the editor's text, caret and selection, and takes edits through
// the editor's rules; any other cell offers the text it shows, the caret at
// its start.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  CellAccessible(SheetView* view, CellPosition cell) : view_(view), cell_(cell) {}

  // Qt may still hold this interface when the view is gone; view_ is then null, and the methods
  // that use the view check it first.
  bool isValid() const override { return !view_.isNull(); }
  // A cell is no QObject, so Qt cannot find its interface by object: the table registers it and
  // keeps the id.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Qt keeps one interface per object, so this is the very table that indexOfChild() compares
  // with.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text kind) const override {
    if (!view_) return QString();
    switch (kind) {
      case QAccessible::Name:
        return CellName(cell_.row, cell_.item);
      case QAccessible::Value:
        return shownText();
      case QAccessible::Description:
        return CellDescription(cell_.item, view_->highlighted(cell_.row));
      default:
        return QString();
    }
  }
  // Only the value can be written, as a replacement of the whole text; other kinds are ignored.
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) replaceText(0, characterCount(), text);
  }
  QRect rect() const override {
    if (!view_) return QRect();
    const QRect local = SheetView::CellRect(cell_.row, cell_.item);
    // Only the corner is mapped to the screen; the size is the same in both coordinates.
    return QRect(view_->mapToGlobal(local.topLeft()), local.size());
  }
  // An entry field, as each cell is to the player: a reader says its name,
  // that it takes text, and its text.
  QAccessible::Role role() const override { return QAccessible::EditableText; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.editable = true;
    state.focusable = true;
    state.selectableText = true;
    // The focus belongs to the editor widget, so a cell counts as focused only while the editor is
    // on it and has the focus.
    if (const CellEditor* editor = editing()) state.focused = editor->hasFocus();
    return state;
  }
  // The base classes lie at different addresses within the object, and void* forgets the type:
  // each case must cast to exactly the interface asked for.
  void* interface_cast(QAccessible::InterfaceType type) override {
    switch (type) {
      case QAccessible::TableCellInterface:
        return static_cast<QAccessibleTableCellInterface*>(this);
      case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
      default:
        return nullptr;
    }
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const CellEditor* editor = editing();
    // The editor has at most one selection, number 0; for any other number, or none selected, both
    // offsets stay 0.
    if (selectionIndex != 0 || !editor || !editor->hasSelectedText()) return;
    *startOffset = editor->selectionStart();
    *endOffset = editor->selectionEnd();
  }
  int selectionCount() const override {
    const CellEditor* editor = editing();
    return editor && editor->hasSelectedText() ? 1 : 0;
  }
  // With a single selection to hold, adding one replaces the one there is.
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int) override {
    if (CellEditor* editor = editing()) editor->deselect();
  }
  void setSelection(int, int startOffset, int endOffset) override {
    // Offsets become a start and a length: 2 to 5 is setSelection(2, 3). Unlike replaceText(),
    // this does not bring the editor here, so on other cells it does nothing.
    if (CellEditor* editor = editing()) editor->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override {
    const CellEditor* editor = editing();
    return editor ? editor->cursorPosition() : 0;
  }
  void setCursorPosition(int position) override {
    if (CellEditor* editor = editing()) editor->setCursorPosition(position);
  }
  QString text(int startOffset, int endOffset) const override {
    const QString all = shownText();
    // An end past the text is cut off by mid(): 1 to 9 of "120" gives "20". A start equal to the
    // length is allowed and gives an empty text.
    if (startOffset < 0 || endOffset < startOffset || startOffset > all.size()) return QString();
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(shownText().size()); }
  // Offset -2 stands for the caret.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), boundary, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), boundary, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return QAccessibleTextInterface::textAtOffset(AtCaret(offset), boundary, startOffset, endOffset);
  }
  QRect characterRect(int offset) const override {
    // From where the editor's text begins, scrolled as it shows it.
    const CellEditor* editor = editing();
    const QString all = shownText();
    // Only the editor has a text layout to measure, so other cells give an empty rectangle.
    if (!editor || offset < 0 || offset >= all.size()) return QRect();
    const QFontMetricsF metrics(editor->font());
    // The caret's rectangle serves only for the vertical place and the height; the horizontal
    // edges come from the font's advances.
    const QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qreal left = editor->textOrigin() + metrics.horizontalAdvance(all.left(offset));
    const qreal right = left + metrics.horizontalAdvance(all.mid(offset, 1));
    // Both edges are rounded, not the width, so that neighbours meet: with advances of 6.6 from
    // origin 0, the second character runs from 7 to 13 and the third starts at 13.
    const QRect local(qRound(left), caret.y(), qRound(right) - qRound(left), caret.height());
    return QRect(editor->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    CellEditor* editor = editing();
    return editor ? editor->cursorPositionAt(editor->mapFromGlobal(point)) : -1;
  }
  void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }
  // The whole text is one run of the same look (see WholeTextAttributes).
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    return WholeTextAttributes(characterCount(), offset, startOffset, endOffset);
  }

  // QAccessibleEditableTextInterface: through the editor's own rules, as if
  // the player typed it; the editor comes to the cell first.
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
  // An insertion is the replacement of an empty range: nothing is selected, and the caret goes to
  // the offset.
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (!view_) return;
    // This must come first: it puts the editor on this cell, and the selection below is meant for
    // this cell's text. deleteText() comes here with an empty text and relies on insertText() to
    // remove what is selected.
    view_->setCurrent(cell_);
    CellEditor* editor = view_->editor();
    editor->setSelection(startOffset, endOffset - startOffset);
    editor->insertText(text);
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return static_cast<int>(cell_.item); }
  int rowIndex() const override { return cell_.row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // The editor, when it stands on this cell.
  CellEditor* editing() const { return view_ && view_->current() == cell_ ? view_->editor() : nullptr; }
  // While the editor is here its text is the one to give, since the caret and selection offsets
  // count in that text.
  QString shownText() const {
    if (!view_) return QString();
    if (const CellEditor* editor = editing()) return editor->text();
    return view_->text(cell_.row, cell_.item);
  }
  // On a cell without the editor the caret counts as 0, so -2 then means the start.
  int AtCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

  QPointer<SheetView> view_;
  CellPosition cell_;
};

// The grid as a table.
class SheetAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit SheetAccessible(SheetView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  ~SheetAccessible() override {
    // Registered interfaces belong to Qt's cache, which would keep the cells after their table is
    // gone; they are deleted here by id.
    for (const auto& [index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  SheetView* view() const { return static_cast<SheetView*>(widget()); }

  int childCount() const override { return kRowCount * kItemCount; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Undoes CellIndex(): with four columns, 11 is row 2, column 3.
    return cellAt(index / kItemCount, index % kItemCount);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The cast is needed because tableCellInterface() is not const; nothing is changed through it.
    auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    // A child that is no table cell, or a cell of another table, has no index here.
    if (!cell || cell->table() != this) return -1;
    return cell->rowIndex() * kItemCount + cell->columnIndex();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const auto cell = view()->cellAt(view()->mapFromGlobal(QPoint(x, y)));
    return cell ? cellAt(cell->row, static_cast<int>(cell->item)) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    // The table itself never reports the focus child from its own focus: the editor has to hold
    // it.
    if (!view()->editor()->hasFocus()) return nullptr;
    return child(IndexOf(view()->current()));
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= kRowCount || column < 0 || column >= kItemCount) return nullptr;
    const int index = row * kItemCount + column;
    auto found = cells_.find(index);
    if (found == cells_.end()) {
      auto* cell = new CellAccessible(view(), {row, static_cast<ItemKind>(column)});
      // Registering hands the cell to Qt and yields the id to find it by, so later calls return
      // the same object instead of a second one for the same place.
      found = cells_.emplace(index, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(found->second);
  }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override {
    if (column < 0 || column >= kItemCount) return QString();
    const std::string_view name = ItemName(static_cast<ItemKind>(column));
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  int columnCount() const override { return kItemCount; }
  QString rowDescription(int row) const override {
    // The letter comes in code page 932 and is converted for Qt; a row outside the sheet gives an
    // empty text.
    return row >= 0 && row < kRowCount ? FromCp932(LetterOf(row)) : QString();
  }
  int rowCount() const override { return kRowCount; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Nothing to drop on a reset: the grid's size is fixed, and cells read their text when asked.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // Maps row * kItemCount + column to the id of a cell made so far; mutable because the const
  // cellAt() fills it.
  mutable std::map<int, QAccessible::Id> cells_;
};

// The editor: no object of its own for readers (see the header), so its
// interface is not valid. Where Qt asks a window for the object with the
// focus, it goes on to ask the focused widget's interface: that is the
// cell the editor stands on.
class EditorAccessible : public QAccessibleWidget {
 public:
  explicit EditorAccessible(CellEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

  bool isValid() const override { return false; }
  QAccessibleInterface* focusChild() const override {
    // The editor must be a direct child of the view; under any other parent there is no cell to
    // name.
    auto* view = qobject_cast<SheetView*>(widget()->parentWidget());
    return view ? CellOf(view, view->current()) : nullptr;
  }
};

// Qt tries an object's class name and then those of its base classes. A null answer passes the
// question on, so other widgets keep their usual interfaces.
QAccessibleInterface* SheetAccessibleFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String(SheetView::staticMetaObject.className()))
    return new SheetAccessible(static_cast<SheetView*>(object));
  if (className == QLatin1String(CellEditor::staticMetaObject.className()))
    return new EditorAccessible(static_cast<CellEditor*>(object));
  return nullptr;
}

}  // namespace

void InstallSheetAccessibility() {
  // The static's initialiser runs once however often this is called, so the factory is installed
  // once; the comma expression gives the void call a value to store.
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(SheetAccessibleFactory), true);
}

}  // namespace kr::ui
