#include "ui/sheet/CellCaret.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTransform>
#include <QtMath>

namespace kr::ui {

namespace {

// QLineEdit::cursorRect() starts this far left of the caret's place.
constexpr int kCursorRectLead = 5;

// The first and last device column the ink of `character` covers, drawn in
// `font` on a screen of `dpr` with its origin `phase` (0 to 1) of a device
// pixel into a column, counted from that column. Drawn, not taken from the
// font's metrics: hinting and anti-aliasing decide where ink lands.
std::pair<int, int> DrawnInk(QChar character, const QFont& font, qreal dpr, qreal phase) {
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

// The line as the line edit lays it out: the text being composed stands at
// the cursor.
QString LaidOutLine(const QLineEdit& edit, const QString& composing) {
  QString line = edit.displayText();
  line.insert(edit.cursorPosition(), composing);
  return line;
}

}  // namespace

QList<QInputMethodEvent::Attribute> CellCaret::hidingLineEditCaret(const QInputMethodEvent& event) {
  composingCaret_ = static_cast<int>(event.preeditString().size());
  composingShowsCaret_ = true;
  bool placed = false;
  QList<QInputMethodEvent::Attribute> attributes;
  for (QInputMethodEvent::Attribute a : event.attributes()) {
    if (a.type == QInputMethodEvent::Cursor) {
      composingCaret_ = a.start;
      composingShowsCaret_ = a.length != 0;
      a.length = 0;  // the line control's m_hideCursor
      placed = true;
    }
    attributes.append(a);
  }
  if (!placed) attributes.append({QInputMethodEvent::Cursor, composingCaret_, 0});
  return attributes;
}

qreal CellCaret::textOrigin(const Line& line) const {
  const QString text = LaidOutLine(edit_, line.composing);
  const int at = edit_.cursorPosition() + (line.composing.isEmpty() ? 0 : composingCaret_);
  return OriginBefore(line, QFontMetricsF(edit_.font()).horizontalAdvance(text.left(at)));
}

qreal CellCaret::OriginBefore(const Line& line, qreal before) {
  // rectForPos: `cix - 5`, cix the caret's place rounded; the text begins on
  // a whole pixel, so taking the rounded advance before the caret away from
  // the caret's place gives it exactly.
  return line.cursorRect.x() + kCursorRectLead - qRound(before);
}

std::pair<int, int> CellCaret::inkColumns(QChar character, qreal atDevice, qreal dpr) const {
  const int originColumn = qFloor(atDevice);
  const qreal phase = atDevice - originColumn;
  auto& drawn = ink_[edit_.font()];
  const quint64 key = character.unicode() | quint64(qRound(phase * 64)) << 16 | quint64(qRound(dpr * 64)) << 24;
  auto found = drawn.constFind(key);
  if (found == drawn.cend()) {
    if (drawn.size() >= 1024) drawn.clear();
    found = drawn.insert(key, DrawnInk(character, edit_.font(), dpr, phase));
  }
  return {originColumn + found->first, originColumn + found->second};
}

QRectF CellCaret::rect(const QTransform& device, const Line& shown, const QRect& inside) const {
  const auto toDevice = [&device](qreal x) { return device.map(QPointF(x, 0)).x(); };
  const QString line = LaidOutLine(edit_, shown.composing);
  const int at = edit_.cursorPosition() + (shown.composing.isEmpty() ? 0 : composingCaret_);
  const QFontMetricsF metrics(edit_.font());
  // (Laying a text out costs more than all else here: the advance before
  // the caret is measured once.)
  const qreal before = metrics.horizontalAdvance(line.left(at));
  const qreal origin = OriginBefore(shown, before);
  // One device column, as tall as the line edit's caret.
  const int top = shown.cursorRect.y();
  const auto columnRect = [&](int column) {
    const QTransform logical = device.inverted();
    const qreal left = logical.map(QPointF(column, 0)).x();
    const qreal right = logical.map(QPointF(column + 1, 0)).x();
    return QRectF(left, top, right - left, metrics.ascent() + metrics.descent());
  };
  const int column = qFloor(toDevice(origin + before));
  if (line.isEmpty() || (at > 0 && at < line.size())) return columnRect(column);
  // At either end the caret keeps clear of the ink, a column apart where
  // the cell has room, and inside the frame (and a focus line drawn a pixel
  // inside it).
  const qreal dpr = device.m11();
  if (at == 0) {
    const int firstInk = inkColumns(line.front(), toDevice(origin), dpr).first;
    const int leftmost = qCeil(toDevice(inside.left() + 1));
    return columnRect(std::max(firstInk - 2, std::min(leftmost, firstInk - 1)));
  }
  const int lastInk =
      inkColumns(line.back(), toDevice(origin + metrics.horizontalAdvance(line.left(at - 1))), dpr).second;
  const int rightmost = qCeil(toDevice(inside.left() + inside.width())) - 1;
  return columnRect(std::max(column, std::min(lastInk + 2, std::max(rightmost, lastInk + 1))));
}

}  // namespace kr::ui
