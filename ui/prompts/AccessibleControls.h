// What a screen reader is told about Kanaroll's one-line fields and links.
//
// A reader such as Orca builds the line it speaks out of the runs of text
// attributes a field reports. Qt's own line edits report an empty run at
// every offset, so the line comes out one character short: a pedigree of
// "123" is heard as "12", an input box holding "9999" as "999". Kanaroll's
// fields report the whole text as one run (plain text has one look
// throughout). A link label (LinkLabel) is told as a link that can be
// pressed. A text browser (the help) is told as a read-only text, with its
// caret, its selection (Tab selects the next link) and its lines as they
// are laid out, where Qt tells it as a label.
#pragma once

#include <QAccessibleWidget>
#include <QWidget>
#include <QString>

class QLineEdit;

namespace kr::ui {

// The attribute run of a plain text of `length` characters at `offset`: the
// whole text, from 0 to `length`, with no attributes (an empty text). Every
// text interface of Kanaroll's fields answers attributes() with this.
QString WholeTextAttributes(int length, int offset, int* startOffset, int* endOffset);

// A line edit as a reader sees it: an editable text (read-only where the
// field is), named by its accessible name or its label, whose value and text
// are what the field shows, with its caret, selection and character places;
// edits through the interface go through the field's own rules (its
// validator and length limit), as typing does.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit);

  QLineEdit* lineEdit() const;

  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text kind, const QString& text) override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  // What the field shows (dots in place of a password's characters).
  QString shown() const;
  // Qt's bridges ask for "the caret" as offset -2.
  int atCaret(int offset) const;
};

// A line that a screen reader says at once, shown to no one else: for what
// a control does to another one beside it (the reader hears only of the
// control that has the keyboard, and Orca says nothing when a control's
// description changes, since Qt hands it the control instead of the text).
// It is told as a notification that appears. It takes no room and draws
// nothing.
class SpokenNote : public QWidget {
  Q_OBJECT
 public:
  explicit SpokenNote(QWidget* parent);
  // Has the reader say `text` now.
  void say(const QString& text);
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// Makes Qt describe every QLineEdit (other than a spin box's, which the spin
// box describes), every QTextBrowser, every LinkLabel and every SpokenNote
// this way. Run once the application
// object exists and before any window is made; once is enough.
void InstallAccessibleControls();

}  // namespace kr::ui
