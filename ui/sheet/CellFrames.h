// The frames of the sheet's cells: drawn once for each size and look, and
// shared by the painted cells and the editor, so that the editor standing on
// a cell shows the very pixels of the cell's frame.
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
#include <QPointer>
#include <QProxyStyle>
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

// The editor's style: its own style in all, except that its panel comes
// from the cells' frames.
class CellEditorStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Takes `base` over; `frames` outlives the style.
  CellEditorStyle(QStyle* base, CellFrames* frames);
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

 private:
  CellFrames* frames_;
};

}  // namespace kr::ui
