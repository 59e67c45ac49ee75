#include "ui/sheet/CellFrames.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QtMath>

namespace kr::ui {

namespace {

// `drawn` fitted to `size`: columns and rows left out (or repeated) in the
// middle, the edges kept as they are.
QImage FitToSize(const QImage& drawn, QSize size) {
  if (drawn.size() == size) return drawn;
  const auto source = [](int at, int target, int have) {
    const int kept = target / 2;  // the first half comes from the start
    return at < kept ? std::min(at, have - 1) : std::max(at - target + have, std::min(kept, have - 1));
  };
  QImage fitted(size, drawn.format());
  for (int y = 0; y < size.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(drawn.constScanLine(source(y, size.height(), drawn.height())));
    auto* to = reinterpret_cast<QRgb*>(fitted.scanLine(y));
    for (int x = 0; x < size.width(); ++x) to[x] = from[source(x, size.width(), drawn.width())];
  }
  return fitted;
}

// The first length from `length` on, in logical pixels, that is a whole
// number of device pixels at `dpr` (`length` itself at a scale where none
// is near).
int WholeDeviceLength(int length, qreal dpr) {
  for (int candidate = length; candidate < length + 32; ++candidate) {
    const qreal device = candidate * dpr;
    if (qAbs(device - qRound(device)) < 1e-3) return candidate;
  }
  return length;
}

}  // namespace

QRect CellFrames::DeviceFootprint(const QRect& logical, const QTransform& toDevice) {
  // As a widget's clip is mapped to device pixels: each corner rounded.
  const QPoint topLeft = toDevice.map(QPointF(logical.topLeft())).toPoint();
  const QPoint bottomRight =
      toDevice.map(QPointF(logical.x() + logical.width(), logical.y() + logical.height())).toPoint();
  return QRect(topLeft, bottomRight - QPoint(1, 1));
}

void CellFrames::draw(QPainter& painter, const QStyleOptionFrame& option, const QStyle* style,
                      const QWidget* widget, const std::optional<QColor>& outline) {
  const QTransform toDevice = painter.deviceTransform();
  const QRect device = DeviceFootprint(option.rect, toDevice);
  if (device.isEmpty()) return;
  painter.drawImage(toDevice.inverted().map(QPointF(device.topLeft())),
                    image(option, style, widget, outline, toDevice));
}

std::pair<int, int> CellFrames::frameColumns(const QStyleOptionFrame& option, const QStyle* style,
                                             const QWidget* widget, const std::optional<QColor>& outline,
                                             const QTransform& toDevice) {
  if (DeviceFootprint(option.rect, toDevice).isEmpty()) return {0, 0};
  const QImage& frame = image(option, style, widget, outline, toDevice);
  // On the middle row, from the middle outwards, as long as the cell's
  // background shows.
  const QRgb base = option.palette.color(QPalette::Base).rgb();
  const int y = frame.height() / 2;
  int first = frame.width() / 2;
  int last = first;
  if (frame.pixel(first, y) != base) return {0, 0};
  while (first > 0 && frame.pixel(first - 1, y) == base) --first;
  while (last + 1 < frame.width() && frame.pixel(last + 1, y) == base) ++last;
  return {first, frame.width() - 1 - last};
}

const QImage& CellFrames::image(const QStyleOptionFrame& option, const QStyle* style, const QWidget* widget,
                                const std::optional<QColor>& outline, const QTransform& toDevice) {
  // A style draws a frame with paths and antialiasing, which costs more
  // than all else a cell shows; cells alike share one drawing.
  const qreal dpr = toDevice.m11();
  const QRect device = DeviceFootprint(option.rect, toDevice);
  const QColor window = option.palette.color(QPalette::Window);
  const int state = static_cast<int>(option.state & (QStyle::State_Enabled | QStyle::State_Active |
                                                     QStyle::State_HasFocus | QStyle::State_MouseOver |
                                                     QStyle::State_ReadOnly | QStyle::State_Sunken));
  const Key key{device.width(),
                device.height(),
                option.rect.width(),
                option.rect.height(),
                option.palette.color(QPalette::Base).rgba(),
                window.rgba(),
                dpr,
                state,
                option.lineWidth,
                outline ? outline->rgb() : QRgb(0)};
  auto found = images_.find(key);
  if (found == images_.end()) {
    // Drawn at a size whose edges all fall on whole device pixels, on the
    // window's background where every cell stands, then fitted to the
    // pixels the cell covers. (A style drawing an edge part-way into a
    // pixel may put the side's line outside the picture, or leave the
    // cell's inside reaching to the edge.)
    const QSize whole(WholeDeviceLength(option.rect.width(), dpr), WholeDeviceLength(option.rect.height(), dpr));
    QImage drawn(QSize(qCeil(whole.width() * dpr - 1e-3), qCeil(whole.height() * dpr - 1e-3)),
                 QImage::Format_RGB32);  // opaque: copied, not blended
    drawn.setDevicePixelRatio(dpr);
    drawn.fill(window);
    {
      QPainter framePainter(&drawn);
      QStyleOptionFrame at = option;
      at.rect = QRect(QPoint(0, 0), whole);
      at.styleObject = nullptr;  // a still picture: no animation of the style's
      style->drawPrimitive(QStyle::PE_PanelLineEdit, &at, &framePainter, widget);
      if (outline) {
        // The frame's whole width, outside the room the style leaves
        // within it.
        const QRect inside = style->subElementRect(QStyle::SE_LineEditContents, &at, widget);
        framePainter.setClipRegion(QRegion(at.rect) - QRegion(inside));
        framePainter.fillRect(at.rect, *outline);
      }
    }
    drawn.setDevicePixelRatio(1);
    QImage fitted = FitToSize(drawn, device.size());
    fitted.setDevicePixelRatio(dpr);
    found = images_.emplace(key, std::move(fitted)).first;
  }
  return found->second;
}

}  // namespace kr::ui
