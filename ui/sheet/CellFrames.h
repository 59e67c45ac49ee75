// The frames of the sheet's cells: drawn once for each size and look, and
// then copied, since a style draws a frame with paths and antialiasing,
// which costs more than all else a cell shows.
//
// A cell covers the device pixels a widget in its place would paint: at
// scales such as 125 % it may start or end part-way into a pixel, and a
// style drawing an edge there puts its line on either side of that pixel,
// or (the Windows theme) leaves it out. The frame is therefore drawn at a
// size whose edges all fall on whole device pixels, a little larger than the
// cell where needed, and then fitted to the cell's device pixels by leaving
// out columns and rows in its middle, where a frame is the same all along:
// all four sides stay whole at every scale.
#pragma once

#include <QColor>
#include <QImage>
#include <QStyle>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

class QPainter;
class QStyleOptionFrame;

namespace kr::ui {

class CellFrames {
 public:
  // Draws the line edit panel (background and frame) of `option` at its
  // rectangle, as `style` draws it for `widget`, through the frame drawn for
  // that size and look; with an `outline`, the frame is drawn in that colour
  // all round (a highlight that would not show by its fill alone).
  void draw(QPainter& painter, const QStyleOptionFrame& option, const QStyle* style, const QWidget* widget,
            const std::optional<QColor>& outline = std::nullopt);
  void clear() { images_.clear(); }
  // How many device columns that frame takes on either side of its middle
  // row before the cell's background (its Base) shows, its rectangle mapped
  // by `toDevice`: the frame as it is painted (a style may draw its lines
  // within the contents margin it reports). The same on any device pixel
  // phase: the frame is fitted to its footprint in the middle.
  std::pair<int, int> frameColumns(const QStyleOptionFrame& option, const QStyle* style, const QWidget* widget,
                                   const std::optional<QColor>& outline, const QTransform& toDevice);

  // The device pixels that the rectangle `logical` covers through
  // `toDevice`: those a widget standing there paints.
  static QRect DeviceFootprint(const QRect& logical, const QTransform& toDevice);

 private:
  // By the device size, the logical size, the background and window
  // colours, the device pixel ratio, the state, the frame's width and the
  // outline (none: 0, a colour with no alpha).
  // The frame drawn for that size and look, fitted to the device pixels
  // the rectangle covers.
  const QImage& image(const QStyleOptionFrame& option, const QStyle* style, const QWidget* widget,
                      const std::optional<QColor>& outline, const QTransform& toDevice);

  using Key = std::tuple<int, int, int, int, QRgb, QRgb, qreal, int, int, QRgb>;
  std::map<Key, QImage> images_;
};

}  // namespace kr::ui
