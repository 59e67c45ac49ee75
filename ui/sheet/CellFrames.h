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

#include <QImage>
#include <QStyle>
#include <map>
#include <tuple>

class QPainter;
class QStyleOptionFrame;

namespace kr::ui {

class CellFrames {
 public:
  // Draws the line edit panel (background and frame) of `option` at its
  // rectangle, as `style` draws it for `widget`, through the frame drawn for
  // that size and look.
  void draw(QPainter& painter, const QStyleOptionFrame& option, const QStyle* style, const QWidget* widget);
  void clear() { images_.clear(); }

  // The device pixels that the rectangle `logical` covers through
  // `toDevice`: those a widget standing there paints.
  static QRect DeviceFootprint(const QRect& logical, const QTransform& toDevice);

 private:
  // By the device size, the logical size, the background and window
  // colours, the device pixel ratio and the state.
  using Key = std::tuple<int, int, int, int, QRgb, QRgb, qreal, int, int>;
  std::map<Key, QImage> images_;
};

}  // namespace kr::ui
