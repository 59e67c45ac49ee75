// How far colours stand apart, as the web's accessibility guidelines measure
// it (WCAG 2: the ratio of the lighter's relative luminance to the
// darker's, each plus 0.05; from 1, the same, to 21, black on white).
#pragma once

#include <QColor>
#include <QPalette>
#include <optional>

namespace kr::ui {

double ContrastRatio(const QColor& a, const QColor& b);

// The least ratio at which a part of a window is told apart from what is
// around it (the guidelines' 3:1 for the parts of a user interface).
inline constexpr double kDistinctContrast = 3.0;

// The outline a cell filled with `fill` needs to stand out among the cells
// of `palette` (filled with its Base): none where the fill stands out
// already; else the palette's highlight colour where that stands out
// against Base, or else its text colour, which a palette sets against Base
// to be read.
std::optional<QColor> OutlineToShow(const QColor& fill, const QPalette& palette);

}  // namespace kr::ui
