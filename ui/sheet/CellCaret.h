// The cell editor's caret: one device pixel wide at every scale, as Windows
// draws the caret of its edit boxes, and clear of the ink of the character
// at either end of the text (QLineEdit's own caret stands where the text
// begins and covers the first character's first columns, and QLineEdit
// offers no way to move it).
//
// The editor hides the line edit's caret and draws this one. Both rest on
// details of Qt 6.4.2's line edit that are no public promise; all of them
// are here, so that an update of Qt has one place to look:
// - An input-method event whose Cursor attribute has length 0 hides the
//   line control's own caret (QWidgetLineControl's m_hideCursor) until its
//   next input-method event; every event the editor passes on carries one.
// - QLineEdit::cursorRect() (the line control's rectForPos) reaches five
//   pixels left of where the caret stands, that place rounded to a whole
//   pixel: `cix - 5`.
// - The line control lays its text out two pixels in from its contents
//   rectangle on either side (QLineEditPrivate::horizontalMargin).
#pragma once

#include <QFont>
#include <QHash>
#include <QInputMethodEvent>
#include <QList>
#include <QRectF>
#include <QString>
#include <utility>

class QLineEdit;
class QTransform;

namespace kr::ui {

class CellCaret {
 public:
  // QLineEdit keeps this many pixels free on either side of its text, inside
  // its contents rectangle and its text margins.
  static constexpr int kInnerMargin = 2;

  explicit CellCaret(const QLineEdit& edit) : edit_(edit) {}
  CellCaret(const CellCaret&) = delete;
  CellCaret& operator=(const CellCaret&) = delete;

  // The attributes of an input method's event as the line edit is to take
  // them: the same, with the line edit's own caret hidden. Where the input
  // method wants the caret in its text, and whether it shows it, are kept
  // for the caret drawn here. An event without attributes hides it too.
  QList<QInputMethodEvent::Attribute> hidingLineEditCaret(const QInputMethodEvent& event);
  // Whether the input method lets the caret show (it may hide it while it
  // composes).
  bool inputMethodShowsCaret() const { return composingShowsCaret_; }

  // What the line edit shows now: the input method's text not yet
  // committed, which stands at the cursor, and its cursorRect().
  struct Line {
    QString composing;
    QRect cursorRect;
  };

  // Where the line edit's text begins now (scrolled as it shows), in its
  // own coordinates.
  qreal textOrigin(const Line& line) const;

  // Where the caret stands: one device column, given the painter's device
  // transform, as tall as the line edit's caret. At either end of the text
  // it keeps clear of the ink, a column apart where the cell has room,
  // inside `inside` (the room within the cell's frame, in the line edit's
  // coordinates) and a focus line drawn a pixel inside that.
  QRectF rect(const QTransform& device, const Line& line, const QRect& inside) const;

 private:
  // Where the text begins, given the advance of the text before the caret.
  static qreal OriginBefore(const Line& line, qreal before);
  // The first and last device column the ink of `character` covers with
  // its origin at device x `atDevice`, in the line edit's font.
  std::pair<int, int> inkColumns(QChar character, qreal atDevice, qreal dpr) const;

  const QLineEdit& edit_;
  int composingCaret_ = 0;  // where the caret stands in the composed text
  bool composingShowsCaret_ = true;
  // Where a character's ink lies, by its phase and scale, for each font the
  // editor has shown text in: measured once for each, however often the
  // editor moves between cells of other fonts.
  mutable QHash<QFont, QHash<quint64, std::pair<int, int>>> ink_;
};

}  // namespace kr::ui
