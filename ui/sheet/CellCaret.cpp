#include "ui/sheet/CellCaret.h"

#include "ui/sheet/CellFrames.h"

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

QRectF CellCaret::rect(const QTransform& device, const Line& shown, const Room& room) const {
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
  // At either end the caret keeps clear of the ink and within the inside,
  // a free column on either side where there is room (see the header).
  const qreal dpr = device.m11();
  // The cell's device pixels, as it is painted wherever the line edit is.
  // (Within the line edit too, which paints nothing beyond itself.)
  const QRect footprint = CellFrames::DeviceFootprint(room.cell, device);
  const QRect own = CellFrames::DeviceFootprint(edit_.rect(), device);
  const int firstInside = std::max(footprint.left() + room.frameLeft, own.left());
  const int lastInside = std::min(footprint.right() - room.frameRight, own.right());
  // Light text on a dark background (a high-contrast scheme) may show its
  // anti-aliasing a column beyond what a drawing of it measures (Windows'
  // text rendering): where the cell has a column to spare, it goes there.
  const int spare = edit_.palette().color(QPalette::Text).lightnessF() > 0.5 ? 1 : 0;
  if (at == 0) {
    const int firstInk = inkColumns(line.front(), toDevice(origin), dpr).first;
    if (firstInk - 2 - spare >= firstInside + 1) return columnRect(firstInk - 2 - spare);
    if (firstInk - 2 >= firstInside) return columnRect(firstInk - 2);
    return columnRect(std::max(firstInside, firstInk - 1));
  }
  const auto [lastFirst, lastInk] =
      inkColumns(line.back(), toDevice(origin + metrics.horizontalAdvance(line.left(at - 1))), dpr);
  // After a character without ink (a blank), where the line edit puts it.
  if (lastInk < lastFirst) return columnRect(column);
  if (lastInk + 2 + spare <= lastInside - 1) return columnRect(lastInk + 2 + spare);
  if (lastInk + 2 <= lastInside - 1) return columnRect(lastInk + 2);
  // Room for one free column: between the caret and the frame; from 150 %
  // on, where strokes are two device pixels and more, between it and the
  // ink (the letters stand a device pixel apart for it). A number without
  // room to spare reaches the frame, where the caret after it may stand.
  if (qRound(dpr) > 1) return columnRect(std::max(column, std::min(lastInk + 2, std::max(lastInside, lastInk + 1))));
  return columnRect(std::max(lastInk + 1, std::min(lastInk + 2, lastInside - 1)));
}

}  // namespace kr::ui
