// The finished pixels of cells whose look changes while their text stays
// (a price the highlight recolours): such a cell is then one copy, not a
// frame and a text drawn afresh, which a keystroke that recolours every
// price would do 70 times.
//
// A picture is taken from the window's own pixels right after the cell was
// painted there, never drawn into an image of its own: text drawn into an
// image gets the image's anti-aliasing, which may differ from what the
// platform gives a window (sub-pixel rendering, where the desktop asks for
// it). So a picture is always the very pixels painting would give.
//
// A picture is kept for one cell at one placement on the device (the
// painter's device transform: the scale and where the view stands in the
// window) and one look; each cell keeps the two looks it showed last, which
// covers a price going in and out of the highlight.
#pragma once

#include <QImage>
#include <QString>
#include <QTransform>
#include <array>
#include <vector>

class QPainter;
class QWidget;

namespace kr::ui {

// What decides a cell's pixels besides its placement, as the view decides
// it: what a style gets to draw the frame and background, and the text with
// its colour. The style itself, the fonts and the scale are the view's
// alike for every cell: a change of one of them clears every picture.
struct CellLook {
  QString text;          // as shown (empty where nothing is drawn)
  qint64 palette = 0;    // QPalette::cacheKey() of the frame's palette: every role a style may use
  int colourGroup = 0;   // the palette's current colour group
  int state = 0;         // the frame's QStyle::State
  int direction = 0;     // the frame's layout direction
  int lineWidth = 0;
  QRgb textColour = 0;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

class CellPictures {
 public:
  explicit CellPictures(std::size_t cells) : kept_(cells) {}

  // Draws the picture of cell `cell` with `look` where `footprint` (the
  // device pixels the cell covers) lies, if one was kept for this placement.
  bool draw(QPainter& painter, std::size_t cell, const CellLook& look, const QRect& footprint);
  // Keeps the pixels of `footprint` that `painter` has just painted cell
  // `cell` with, in `look`, if they are the window's pixels (not a grab's)
  // and all of them were painted now: the painter's own clip, if it has
  // one, must hold the whole cell.
  void keep(QPainter& painter, const QWidget* widget, std::size_t cell, const CellLook& look, const QRect& footprint);
  void clear();

 private:
  struct Picture {
    CellLook look;
    QTransform placement;
    QImage pixels;  // empty: none kept
  };
  // The two looks each cell showed last, the latest first.
  std::vector<std::array<Picture, 2>> kept_;
};

}  // namespace kr::ui
