/*
 * Supplies the objects through which Qt's accessibility layer reads and drives line edits, text
 * browsers, links and spoken notes. ControlsFactory picks an adapter by the class name Qt asks
 * about, and InstallAccessibleControls registers that factory. The adapters keep no state of their
 * own: they ask the widget each time, so a reader gets its present text, caret and selection.
 * Offsets that may stand for the caret are resolved first, then passed to Qt's boundary search or,
 * for a browser's lines, to the document's layout. Changes to a field's content all end in
 * replaceText.
 */
#include "ui/prompts/AccessibleControls.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <algorithm>

#include "ui/prompts/LinkLabel.h"

namespace kr::ui {

// The offset just past the last character counts as inside, since the caret can stand there. With
// length 3, offset 3 gives the run 0 to 3, while offset 4 gives -1 and -1.
QString WholeTextAttributes(int length, int offset, int* startOffset, int* endOffset) {
  // Outside the text there is no run at all.
  if (offset < 0 || offset > length) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  *startOffset = 0;
  *endOffset = length;
  return QString();
}

// --- one-line fields ---------------------------------------------------------

LineEditAccessible::LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

// The cast holds because the constructor accepts nothing but a QLineEdit.
QLineEdit* LineEditAccessible::lineEdit() const { return static_cast<QLineEdit*>(widget()); }

// Every read of the content and its length goes through here, so offsets and text agree with each
// other and a password's real characters stay in the field.
QString LineEditAccessible::shown() const { return lineEdit()->displayText(); }

// Other negative offsets pass unchanged, so that range checks further on can still refuse them.
int LineEditAccessible::atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

// The value is answered before the base class is asked; the other kinds come from the base class,
// with the description alone having a fallback.
QString LineEditAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return shown();
  QString text = QAccessibleWidget::text(kind);
  // An empty field tells what it is for by its greyed hint, where it has one.
  if (text.isEmpty() && kind == QAccessible::Description) text = lineEdit()->placeholderText();
  return text;
}

// The range is measured on the real text, not on what is shown: a field that echoes nothing shows
// 0 characters, yet its whole content has to be replaced.
void LineEditAccessible::setText(QAccessible::Text kind, const QString& text) {
  if (kind != QAccessible::Value) {
    QAccessibleWidget::setText(kind, text);
    return;
  }
  replaceText(0, static_cast<int>(lineEdit()->text().size()), text);
}

QAccessible::State LineEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  const QLineEdit* edit = lineEdit();
  state.editable = !edit->isReadOnly();
  state.readOnly = edit->isReadOnly();
  state.selectableText = true;
  // Every echo mode but the normal one counts as a password, including the one that shows nothing
  // at all.
  state.passwordEdit = edit->echoMode() != QLineEdit::Normal;
  return state;
}

// Each text interface is a separate base with its own address inside the object. The cast must
// come before the conversion to void*, or the caller would read the wrong part of the object.
void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  const QLineEdit* edit = lineEdit();
  // A line edit has at most one selection, so index 0 is the sole valid one; anything else reports
  // the empty range 0 to 0.
  if (selectionIndex != 0 || !edit->hasSelectedText()) return;
  *startOffset = edit->selectionStart();
  *endOffset = edit->selectionEnd();
}

int LineEditAccessible::selectionCount() const { return lineEdit()->hasSelectedText() ? 1 : 0; }

// With room for one selection, adding one replaces the one that is there.
void LineEditAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void LineEditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) lineEdit()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // QLineEdit wants a start and a length, the interface gives a start and an end: 2 to 5 becomes
  // start 2, length 3.
  lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const { return lineEdit()->cursorPosition(); }

void LineEditAccessible::setCursorPosition(int position) { lineEdit()->setCursorPosition(position); }

QString LineEditAccessible::text(int startOffset, int endOffset) const {
  const QString all = shown();
  // A start equal to the size is allowed and gives an empty text. An end that is too large is cut
  // by mid(): in "123", the range 1 to 9 gives "23".
  if (startOffset < 0 || endOffset < startOffset || startOffset > all.size()) return QString();
  return all.mid(startOffset, endOffset - startOffset);
}

int LineEditAccessible::characterCount() const { return static_cast<int>(shown().size()); }

QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                             int* startOffset, int* endOffset) const {
  return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                            int* startOffset, int* endOffset) const {
  return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                         int* endOffset) const {
  return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundary, startOffset, endOffset);
}

QRect LineEditAccessible::characterRect(int offset) const {
  // Measured from the caret, which stands where the field has scrolled its
  // text to.
  const QString all = shown();
  if (offset < 0 || offset >= all.size()) return QRect();
  const QLineEdit* edit = lineEdit();
  const QFontMetrics metrics(edit->font());
  const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The distance between two text widths cancels out the scrolling. With 8-pixel characters and
  // the caret at x = 40 after 5 of them, offset 2 lies at 40 + 16 - 40 = 16.
  const int x = caret.x() + metrics.horizontalAdvance(all.left(offset)) -
                metrics.horizontalAdvance(all.left(edit->cursorPosition()));
  const QRect local(x, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
  // The rectangle goes out in screen coordinates; moving its corner is enough, as the size stays
  // the same.
  return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
  return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

// A line edit scrolls to keep its caret in view, so moving the caret does the scrolling. This also
// drops the selection.
void LineEditAccessible::scrollToSubstring(int startIndex, int) { lineEdit()->setCursorPosition(startIndex); }

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  return WholeTextAttributes(characterCount(), atCaret(offset), startOffset, endOffset);
}

// Deleting is replacing with nothing, and inserting is replacing an empty range, so both obey the
// checks in replaceText.
void LineEditAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // As if typed over a selection: the validator and the length limit apply.
  QLineEdit* edit = lineEdit();
  // QLineEdit's read-only flag stops the user's typing but not a call to insert(), so it has to be
  // checked here.
  if (edit->isReadOnly()) return;
  // An empty range merely puts the caret at its start, which is where insert() then adds the text.
  edit->setSelection(startOffset, endOffset - startOffset);
  edit->insert(text);
}

// --- spoken notes --------------------------------------------------------------

SpokenNote::SpokenNote(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SpokenNote"));
  // While shown, the note must not take clicks meant for what lies under it, nor, by the next
  // line, be a stop for the Tab key.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 1, 1);
  // It starts hidden so that the first say() makes it appear.
  hide();
}

// The text is stored before the note is shown, because NoteAccessible reads it from there when the
// reader asks for the name.
void SpokenNote::say(const QString& text) {
  text_ = text;
  // A reader says a notification as it appears.
  hide();
  // On a note that is still visible show() would change nothing, so without the hide() before it a
  // second message would go unannounced.
  show();
}

// --- links -------------------------------------------------------------------

namespace {

// A spoken note: a notification named by its text.
class NoteAccessible : public QAccessibleWidget {
 public:
  explicit NoteAccessible(SpokenNote* note) : QAccessibleWidget(note, QAccessible::Notification) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<SpokenNote*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

// A link label: named by its text, pressed by the reader as by Enter.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

  LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }

  // Named by what it shows (a caption beside it is its label, not its
  // name).
  QString text(QAccessible::Text kind) const override {
    // An accessible name set on the link takes precedence over its visible text.
    if (kind == QAccessible::Name)
      return link()->accessibleName().isEmpty() ? link()->text() : link()->accessibleName();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
  }
  QStringList actionNames() const override {
    // The press action comes first, ahead of those the base class offers; doAction passes the
    // latter back to the base class.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& actionName) override {
    if (actionName == pressAction())
      link()->activate();
    else
      QAccessibleWidget::doAction(actionName);
  }
};

// A text browser: a read-only text of several lines, read by its caret.
// Offsets are the document's cursor positions (a paragraph's end counts as
// one character, a line break in the text).
class BrowserAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit BrowserAccessible(QTextBrowser* browser) : QAccessibleWidget(browser, QAccessible::EditableText) {}

  QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }

  // The role given above is that of an editable text, so the state has to say that this one cannot
  // be edited.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The editable text interface is not offered here, so a reader gets no way to change the text.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = browser()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
  }
  int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0) return;
    // textCursor() returns a copy, so a change takes effect only once it is handed back with
    // setTextCursor().
    QTextCursor cursor = browser()->textCursor();
    cursor.clearSelection();
    browser()->setTextCursor(cursor);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    // The anchor goes to the start and the caret to the end, both clamped to the document.
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
    browser()->setTextCursor(cursor);
  }
  int cursorPosition() const override { return browser()->textCursor().position(); }
  void setCursorPosition(int position) override { browser()->setTextCursor(cursorAt(position)); }
  QString text(int startOffset, int endOffset) const override {
    if (startOffset < 0 || endOffset < startOffset || startOffset > characterCount()) return QString();
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // Qt marks paragraph ends and line breaks with special characters. Each is swapped for exactly
    // one newline, so the length still matches the offsets.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
  }
  // The document counts a closing paragraph mark that is no part of the text: "Help" counts as 5
  // and gives 4, and an empty document gives 0.
  int characterCount() const override { return browser()->document()->characterCount() - 1; }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    offset = atCaret(offset);
    if (boundary != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
    int start = 0, end = 0;
    lineAt(offset, &start, &end);
    if (start == 0) {
      *startOffset = *endOffset = 0;
      return QString();
    }
    lineAt(start - 1, startOffset, endOffset);
    return text(*startOffset, *endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    offset = atCaret(offset);
    if (boundary != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
    int start = 0, end = 0;
    lineAt(offset, &start, &end);
    if (end >= characterCount()) {
      *startOffset = *endOffset = characterCount();
      return QString();
    }
    // The end of one line is the first offset of the next, so it can be looked up directly; the
    // check above has ruled out the end of the text.
    lineAt(end, startOffset, endOffset);
    return text(*startOffset, *endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    offset = atCaret(offset);
    if (boundary != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    lineAt(offset, startOffset, endOffset);
    return text(*startOffset, *endOffset);
  }
  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return QRect();
    QTextCursor cursor = cursorAt(offset);
    const QRect start = browser()->cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter);
    const QRect end = browser()->cursorRect(cursor);
    // Where the next position is on another line, its left edge says nothing about this
    // character's width, so half the line height is used: at left 100 and height 20, the right
    // edge is 110.
    const int right = end.top() == start.top() ? end.left() : start.left() + start.height() / 2;
    // The width is at least 1 pixel, even if the next position is not to the right of this one.
    const QRect local(start.left(), start.top(), std::max(1, right - start.left()), start.height());
    return QRect(browser()->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = browser()->viewport()->mapFromGlobal(point);
    // cursorForPosition() would give the nearest position even for a point outside, so such points
    // are turned away first.
    if (!browser()->viewport()->rect().contains(local)) return -1;
    return browser()->cursorForPosition(local).position();
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // The substring becomes the selection, replacing the user's; the view then follows the caret,
    // which stands at endIndex.
    setSelection(0, startIndex, endIndex);
    browser()->ensureCursorVisible();
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    return WholeTextAttributes(characterCount(), atCaret(offset), startOffset, endOffset);
  }

 private:
  int atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
  // With 4 characters, 9 becomes 4 and -1 becomes 0. The count itself is kept, as the caret may
  // stand after the last character.
  int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
  QTextCursor cursorAt(int offset) const {
    QTextCursor cursor(browser()->document());
    cursor.setPosition(clamped(offset));
    return cursor;
  }
  // The line, as it is laid out on the screen, that holds `offset`; a
  // paragraph's last line takes its end (the line break) along.
  void lineAt(int offset, int* startOffset, int* endOffset) const {
    offset = clamped(offset);
    const QTextBlock block = browser()->document()->findBlock(offset);
    const int blockEnd = block.position() + block.length();  // past the paragraph's end
    QTextLayout* layout = block.layout();
    // A paragraph without laid-out lines is treated as a single line.
    if (!layout || layout->lineCount() == 0) {
      *startOffset = block.position();
      *endOffset = std::min(blockEnd, characterCount());
      return;
    }
    const QTextLine line = layout->lineForTextPosition(offset - block.position());
    // The layout counts from the paragraph's start, hence the subtraction above. If it finds no
    // line for the position, the paragraph's last line is used.
    const QTextLine shown = line.isValid() ? line : layout->lineAt(layout->lineCount() - 1);
    *startOffset = block.position() + shown.textStart();
    const bool last = shown.lineNumber() == layout->lineCount() - 1;
    *endOffset = last ? std::min(blockEnd, characterCount()) : *startOffset + shown.textLength();
  }
};

// Qt tries an object's own class name and then those of its base classes, so subclasses of these
// widgets arrive here too. Returning null lets Qt go on looking; an interface that is returned
// belongs to Qt.
QAccessibleInterface* ControlsFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("QLineEdit")) {
    // A field without a parent also gets its own interface, since the cast below then yields null.
    auto* edit = static_cast<QLineEdit*>(object);
    // A spin box tells its own field's text as its value.
    if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) return nullptr;
    return new LineEditAccessible(edit);
  }
  if (className == QLatin1String("QTextBrowser"))
    return new BrowserAccessible(static_cast<QTextBrowser*>(object));
  if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
    return new LinkAccessible(static_cast<LinkLabel*>(object));
  // This relies on Q_OBJECT in SpokenNote. Without it the name would be the inherited "QWidget",
  // and unrelated widgets would be cast to SpokenNote.
  if (className == QLatin1String(SpokenNote::staticMetaObject.className()))
    return new NoteAccessible(static_cast<SpokenNote*>(object));
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  // The static is initialised once, so repeated calls do not register the factory again; its value
  // serves no other purpose.
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(ControlsFactory), true);
}

}  // namespace kr::ui
