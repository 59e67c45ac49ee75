#include "ui/sheet/SheetAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPointer>
#include <map>

#include "ui/sheet/CellLabels.h"
#include "ui/platform/Cp932.h"
#include "ui/sheet/SheetView.h"

namespace kr::ui {

namespace {

int IndexOf(CellPosition cell) { return cell.row * kItemCount + static_cast<int>(cell.item); }

QAccessibleInterface* CellInterface(SheetView* view, CellPosition cell) {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
  if (!table || !table->tableInterface()) return nullptr;
  return table->tableInterface()->cellAt(cell.row, static_cast<int>(cell.item));
}

// A text that cannot be edited through the interface: what every cell
// offers, so that a reader gets at a cell's value the way it reads any text.
class ReadOnlyText : public QAccessibleTextInterface {
 public:
  virtual QString shownText() const = 0;

  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString all = shownText();
    if (startOffset < 0 || endOffset < startOffset || startOffset > all.size()) return QString();
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(shownText().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }
};

// One cell of the table. The cell the editor stands on has the editor as
// its one child.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface, public ReadOnlyText {
 public:
  CellAccessible(SheetView* view, CellPosition cell) : view_(view), cell_(cell) {}

  bool isValid() const override { return !view_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* editor = child(0);
    return editor && editor->rect().contains(x, y) ? editor : nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
  QAccessibleInterface* child(int index) const override {
    if (index != 0 || !hasEditor()) return nullptr;
    return QAccessible::queryAccessibleInterface(view_->editor());
  }
  int childCount() const override { return hasEditor() ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return hasEditor() && child && child->object() == view_->editor() ? 0 : -1;
  }
  QString text(QAccessible::Text kind) const override {
    if (!view_) return QString();
    switch (kind) {
      case QAccessible::Name:
        return CellName(cell_.row, cell_.item);
      case QAccessible::Value:
        return shownText();
      default:
        return QString();
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!view_) return QRect();
    const QRect local = SheetView::CellRect(cell_.row, cell_.item);
    return QRect(view_->mapToGlobal(local.topLeft()), local.size());
  }
  // An entry field, as each cell is to the player: a reader says its name,
  // that it takes text, and its text.
  QAccessible::Role role() const override { return QAccessible::EditableText; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.editable = true;
    state.focusable = true;
    if (hasEditor()) state.focused = view_->editor()->hasFocus();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
  }

  // ReadOnlyText
  QString shownText() const override { return view_ ? view_->text(cell_.row, cell_.item) : QString(); }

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
  bool hasEditor() const { return view_ && view_->current() == cell_; }

  QPointer<SheetView> view_;
  CellPosition cell_;
};

// The grid as a table.
class SheetAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit SheetAccessible(SheetView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  ~SheetAccessible() override {
    for (const auto& [index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  SheetView* view() const { return static_cast<SheetView*>(widget()); }

  int childCount() const override { return kRowCount * kItemCount; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return cellAt(index / kItemCount, index % kItemCount);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this) return -1;
    return cell->rowIndex() * kItemCount + cell->columnIndex();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const auto cell = view()->cellAt(view()->mapFromGlobal(QPoint(x, y)));
    return cell ? cellAt(cell->row, static_cast<int>(cell->item)) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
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
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  mutable std::map<int, QAccessible::Id> cells_;
};

// The editor: a line edit whose place in the tree is the cell it stands on.
class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
 public:
  explicit EditorAccessible(CellEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

  CellEditor* editor() const { return static_cast<CellEditor*>(widget()); }

  QAccessibleInterface* parent() const override {
    auto* view = qobject_cast<SheetView*>(editor()->parentWidget());
    return view ? CellInterface(view, view->current()) : QAccessibleWidget::parent();
  }
  // The field a reader presents is the whole cell, its frame included: the
  // frameless editor stands on the cell's room for text only.
  QRect rect() const override {
    auto* view = qobject_cast<SheetView*>(editor()->parentWidget());
    QAccessibleInterface* cell = view ? CellInterface(view, view->current()) : nullptr;
    return cell ? cell->rect() : QAccessibleWidget::rect();
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return editor()->text();
    return QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
    replaceText(0, characterCount(), text);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !editor()->isReadOnly();
    state.readOnly = editor()->isReadOnly();
    state.selectableText = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !editor()->hasSelectedText()) return;
    *startOffset = editor()->selectionStart();
    *endOffset = editor()->selectionEnd();
  }
  int selectionCount() const override { return editor()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int) override { editor()->deselect(); }
  void setSelection(int, int startOffset, int endOffset) override {
    editor()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return editor()->cursorPosition(); }
  void setCursorPosition(int position) override { editor()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    const QString all = editor()->text();
    if (startOffset < 0 || endOffset < startOffset || startOffset > all.size()) return QString();
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(editor()->text().size()); }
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
    // From where the text begins, scrolled as the line edit shows it.
    const QString all = editor()->text();
    if (offset < 0 || offset >= all.size()) return QRect();
    const QFontMetricsF metrics(editor()->font());
    const QRect caret = editor()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qreal left = editor()->textOrigin() + metrics.horizontalAdvance(all.left(offset));
    const qreal right = left + metrics.horizontalAdvance(all.mid(offset, 1));
    const QRect local(qRound(left), caret.y(), qRound(right) - qRound(left), caret.height());
    return QRect(editor()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return editor()->cursorPositionAt(editor()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int) override { editor()->setCursorPosition(startIndex); }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }

  // QAccessibleEditableTextInterface: through the editor's own rules, as if
  // the player typed it.
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    editor()->setSelection(startOffset, endOffset - startOffset);
    editor()->insertText(text);
  }

 private:
  int AtCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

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
  static const bool installed = [] {
    QAccessible::installFactory(SheetAccessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void AnnounceCurrentCell(SheetView* view) {
  if (!QAccessible::isActive() || !view->editor()->hasFocus()) return;
  QAccessibleEvent event(view, QAccessible::Focus);
  event.setChild(IndexOf(view->current()));
  QAccessible::updateAccessibility(&event);
}

void AnnounceCellText(SheetView* view, int row, ItemKind item, const QString& before) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* cell = CellInterface(view, {row, item});
  if (!cell) return;
  const QString& now = view->text(row, item);
  // The value, for readers that follow values (UI Automation's value
  // pattern), and the text, for those that follow texts (AT-SPI).
  QAccessibleValueChangeEvent value(cell, now);
  QAccessible::updateAccessibility(&value);
  QAccessibleTextUpdateEvent text(cell, 0, before, now);
  QAccessible::updateAccessibility(&text);
}

void AnnounceSheetReplaced(SheetView* view) {
  if (!QAccessible::isActive()) return;
  QAccessibleTableModelChangeEvent event(view, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&event);
}

}  // namespace kr::ui
