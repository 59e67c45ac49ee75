#include "ui/sheet/SheetView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QGlyphRun>
#include <QRawFont>
#include <QStaticText>
#include <QTextLayout>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QtMath>
#include <algorithm>
#include <bitset>
#include <map>
#include <utility>
#include <vector>

#include "ui/sheet/CellCaret.h"
#include "ui/sheet/CellLabels.h"
#include "ui/look/ColorValues.h"
#include "ui/look/Contrast.h"
#include "ui/platform/Cp932.h"
#include "ui/platform/ReaderNotice.h"
#include "ui/sheet/ReaderEvents.h"

namespace kr::ui {

namespace {

// Row r stands in screen column r / 20 at place r % 20; each cell keeps its
// offset from the column's left edge and its width.
constexpr int kRowsPerColumn = 20;
constexpr int kCellHeight = 20;
constexpr int kColumnWidth = 144;
constexpr int kRowPitch = 21;
constexpr QPoint kFirstRow{6, 3};
struct CellPlace {
  int offset;
  int width;
};
constexpr std::array<CellPlace, kItemCount> kCellPlaces{{{14, 30}, {48, 20}, {72, 30}, {106, 30}}};
constexpr int kLetterDrop = 3;  // the letter stands this much below the cells' top

QPoint RowOrigin(int row) {
  const int column = row / kRowsPerColumn;
  return kFirstRow + QPoint(kColumnWidth * column, kRowPitch * (row - kRowsPerColumn * column));
}

// Calls `visit` for each row whose place (its letter and cells, and the
// space between them) `area` (in the view) touches.
template <typename Visit>
void ForRowsIn(const QRect& area, Visit&& visit) {
  const int lastColumn = (kRowCount - 1) / kRowsPerColumn;
  const int firstColumn = std::max(0, (area.left() - kFirstRow.x()) / kColumnWidth);
  const int toColumn = std::min(lastColumn, (area.right() - kFirstRow.x()) / kColumnWidth);
  const int firstPlace = std::max(0, (area.top() - kFirstRow.y()) / kRowPitch);
  const int toPlace = std::min(kRowsPerColumn - 1, (area.bottom() - kFirstRow.y()) / kRowPitch);
  for (int column = firstColumn; column <= toColumn; ++column) {
    for (int place = firstPlace; place <= toPlace; ++place) {
      const int row = column * kRowsPerColumn + place;
      if (!ResultSheet::ValidRow(row)) break;
      visit(row);
    }
  }
}

// The rectangles of `region` with those that stand one right above the
// other and share their left and right edges taken together: a column of
// cells that a band of the region cut apart is one piece again. (The
// pieces cover the region and never overlap.) At most kMostPieces.
constexpr std::size_t kMostPieces = 100;
constexpr qint8 kNoPiece = -1;
constexpr qint8 kSeveralPieces = -2;
std::vector<QRect> StackedPieces(const QRegion& region) {
  std::vector<QRect> rects(region.begin(), region.end());
  std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
    return std::tuple(a.left(), a.right(), a.top()) < std::tuple(b.left(), b.right(), b.top());
  });
  std::vector<QRect> pieces;
  for (const QRect& rect : rects) {
    if (!pieces.empty() && pieces.back().left() == rect.left() && pieces.back().right() == rect.right() &&
        pieces.back().bottom() + 1 == rect.top())
      pieces.back().setBottom(rect.bottom());
    else
      pieces.push_back(rect);
  }
  // A region of more rectangles than a keystroke ever gives: one piece.
  if (pieces.size() > kMostPieces) return {region.boundingRect()};
  return pieces;
}

// The cell `steps` after (or, negative, before) one in the tab order: row
// by row, each row's cells from left to right; nullopt past either end.
std::optional<CellPosition> Neighbour(CellPosition cell, int steps) {
  int index = cell.row * kItemCount + static_cast<int>(cell.item) + steps;
  if (index < 0 || index >= kRowCount * kItemCount) return std::nullopt;
  return CellPosition{index / kItemCount, static_cast<ItemKind>(index % kItemCount)};
}

enum class Move { Next, Previous, NextAtEnd, PreviousAtStart, Down, Up, First, Last };

struct MoveBinding {
  QKeyCombination key;
  Move move;
};

constexpr MoveBinding kMoveBindings[] = {
    {Qt::Key_Tab, Move::Next},
    {Qt::SHIFT | Qt::Key_Tab, Move::Previous},
    {Qt::Key_Down, Move::Down},
    {Qt::Key_Up, Move::Up},
    {Qt::Key_Right, Move::NextAtEnd},
    {Qt::Key_Left, Move::PreviousAtStart},
    {Qt::CTRL | Qt::Key_Home, Move::First},
    {Qt::CTRL | Qt::Key_End, Move::Last},
};

}  // namespace

// --- the view ------------------------------------------------------------------

SheetView::SheetView(QWidget* parent, const ResultSheet& sheet) : QWidget(parent), sheet_(sheet) {
  setObjectName(QStringLiteral("Sheet"));
  setAccessibleName(QStringLiteral("結果"));
  setFocusPolicy(Qt::NoFocus);
  setGeometry(parent->rect());
  lower();  // the buttons and labels beside the grid stay clickable

  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      const Bytes& bytes = sheet_.Item(row, item);
      if (!bytes.empty()) at(row, item).text = ShownText(bytes);
    }
  }
  sheet_.AddListener(this);
  forgetFits();
}

SheetView::~SheetView() {
  sheet_.RemoveListener(this);
  if (editor_) editor_->removeEventFilter(this);
}

CellEditor* SheetView::editor() {
  if (!editor_) makeEditor();
  return editor_;
}

void SheetView::commitComposition() {
  if (editor_) editor_->commitComposition();
}

void SheetView::setHistoryActions(QAction* undo, QAction* redo) {
  historyActions_ = {undo, redo};
  if (editor_) editor_->setHistoryActions(undo, redo);
}

void SheetView::makeEditor() {
  // A line edit costs a font of its own to lay out its first, empty text:
  // the view paints without it, and it is made once the window has shown
  // (or when something asks for it first).
  editor_ = new CellEditor(this, sheet_);
  editor_->setObjectName(QStringLiteral("CellEditor"));
  editor_->installEventFilter(this);
  connect(editor_, &CellEditor::edited, this, [this](int row, ItemKind item, const Bytes& bytes, EditKind kind) {
    const bool was = highlighted(row);
    emit edited(row, item, bytes, kind);
    // A price the player typed that comes near the best one is told where
    // the caret is; elsewhere a cell says so when the caret comes to it.
    if (item == ItemKind::Price && !was && highlighted(row))
      TellScreenReader(this, CellDescription(ItemKind::Price, true));
  });
  connect(editor_, &CellEditor::caretMoved, this, [this](bool selectionChanged) {
    AnnounceCaret(this, current_.row, current_.item, *editor_, selectionChanged);
  });
  if (historyActions_.first) editor_->setHistoryActions(historyActions_.first, historyActions_.second);
  editor_->setCell(current_.row, current_.item);
  placeEditor();
  editor_->show();
  // Its text is the editor's from now on.
  updateCell(current_.row, current_.item);
}

QRect SheetView::CellRect(int row, ItemKind item) {
  const CellPlace& place = kCellPlaces[static_cast<std::size_t>(item)];
  return QRect(RowOrigin(row) + QPoint(place.offset, 0), QSize(place.width, kCellHeight));
}

QRect SheetView::LetterArea(int row) {
  return QRect(RowOrigin(row) + QPoint(0, kLetterDrop), QSize(kCellPlaces[0].offset, kCellHeight - kLetterDrop));
}

std::optional<CellPosition> SheetView::cellAt(const QPoint& point) const {
  const int column = (point.x() - kFirstRow.x()) / kColumnWidth;
  const int place = (point.y() - kFirstRow.y()) / kRowPitch;
  if (point.x() < kFirstRow.x() || point.y() < kFirstRow.y() || place >= kRowsPerColumn) return std::nullopt;
  const int row = column * kRowsPerColumn + place;
  if (!ResultSheet::ValidRow(row)) return std::nullopt;
  for (ItemKind item : kAllItems)
    if (CellRect(row, item).contains(point)) return CellPosition{row, item};
  return std::nullopt;
}

void SheetView::setCurrent(CellPosition cell, bool selectAll) {
  editor();
  const bool moved = !(cell == current_);
  // Text still being composed belongs to the cell it was typed in.
  if (moved) editor_->commitComposition();
  if (moved) updateCell(current_.row, current_.item);  // painted again, from its start
  current_ = cell;
  if (moved) editor_->setCell(cell.row, cell.item);
  placeEditor();
  if (moved) updateCell(cell.row, cell.item);  // its text is the editor's now
  if (selectAll) editor_->selectAll();
  if (moved) {
    announceCurrentCell();
    emit currentChanged(cell);
  }
}

void SheetView::announceCurrentCell() {
  if (editor_ && editor_->hasFocus()) AnnounceCurrentCell(this, current_.row, current_.item);
}

void SheetView::ItemChanged(int row, ItemKind item, const Bytes&) {
  Cell& cell = at(row, item);
  const QString before = std::exchange(cell.text, ShownText(sheet_.Item(row, item)));
  cell.layout.reset();
  // The editor paints its own cell.
  if (editor_ && editor_->sheetChanged(row, item)) fitEditor();
  if (!editor_ || !(current_ == CellPosition{row, item})) updateCell(row, item);
  if (cell.text != before) AnnounceCellText(this, row, item, before, cell.text);
}

void SheetView::SheetReplaced() {
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      Cell& cell = at(row, item);
      cell.text = ShownText(sheet_.Item(row, item));
      cell.layout.reset();
    }
  }
  if (editor_) {
    editor_->sheetReplaced();
    fitEditor();
  }
  update();
  AnnounceSheetReplaced(this);
}

QString SheetView::toolTip(int row, ItemKind item) const { return CellToolTip(item, text(row, item)); }

void SheetView::setHighlights(const std::array<bool, kRowCount>& rows, QColor background) {
  // The prices of neighbouring rows that change together are one rectangle
  // to repaint: a keystroke that recolours every price asks for a few, not
  // 70, and every rectangle more costs the repaint a little more, from the
  // window's bookkeeping to the painter's clip.
  std::optional<QRect> run;
  int runEnd = -1;
  for (int row = 0; row < kRowCount; ++row) {
    auto& highlight = highlights_[static_cast<std::size_t>(row)];
    const std::optional<QColor> wanted =
        rows[static_cast<std::size_t>(row)] ? std::optional(background) : std::nullopt;
    if (highlight == wanted) continue;
    highlight = wanted;
    if (editor_ && current_ == CellPosition{row, ItemKind::Price}) {
      editor_->setPalette(editorPalette());
      placeCaretRoom();  // an outline may take some of the room
    }
    const QRect cell = CellRect(row, ItemKind::Price);
    if (run && runEnd == row - 1 && cell.left() == run->left()) {
      *run |= cell;
    } else {
      if (run) update(*run);
      run = cell;
    }
    runEnd = row;
  }
  if (run) update(*run);
}

const SheetView::CellColours& SheetView::cellColours(int row, ItemKind item) const {
  const auto& highlight = highlights_[static_cast<std::size_t>(row)];
  if (item != ItemKind::Price || !highlight) {
    if (!normalColours_) normalColours_ = CellColours{palette(), std::nullopt};
    return *normalColours_;
  }
  // All highlighted cells share one colour: their colours are made once.
  if (!highlightColours_ || highlightColours_->first != *highlight) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, *highlight);
    // The digits stay readable on any highlight colour (black included).
    colours.setColor(QPalette::Text, ReadableTextColor(*highlight));
    // Where the colour is too near the cells' own (black among the dark
    // cells of a dark palette, or of a high-contrast one), an outline shows
    // which cells it fills.
    highlightColours_.emplace(*highlight, CellColours{colours, OutlineToShow(*highlight, palette())});
  }
  return highlightColours_->second;
}

QPalette SheetView::editorPalette() const {
  QPalette colours = cellPalette(current_.row, current_.item);
  // Its line edit's panel is the cell's inside, which the view has painted:
  // the editor draws only its text, selection and caret over it.
  colours.setBrush(QPalette::Base, QBrush());
  return colours;
}

QFont SheetView::cellFont(ItemKind item) const { return fittedFont(item); }

const QFont& SheetView::fittedFont(ItemKind item) const {
  // Fitting tries several sizes, each a font of its own to load: it waits
  // until a cell of the column shows something.
  auto& fitted = fonts_[static_cast<std::size_t>(item)];
  if (!fitted)
    fitted = CellEditor::FittingFont(font(), item, textRoom(item).width() - 2 * CellCaret::kInnerMargin,
                                     fittedScale_, logicalDpiY());
  return *fitted;
}

void SheetView::fitFonts() {
  forgetFits();
  update();
}

void SheetView::forgetFits() {
  fittedScale_ = devicePixelRatioF();
  fonts_.fill(std::nullopt);
  for (Cell& cell : cells_) cell.layout.reset();
  pictures_.clear();
  contents_.fill(std::nullopt);
  letters_.reset();
  fitEditor();
}

void SheetView::placeEditor() {
  editor_->setPalette(editorPalette());
  // On the cell's room for text, as far as it lies within the cell (a
  // number's reaches past the frame on the right, where the caret after the
  // last digit may stand); text margins put the text just where a painted
  // cell lays it out.
  const QRect cell = CellRect(current_.row, current_.item);
  const QRect room = textRoom(current_.item).translated(cell.topLeft());
  const QRect place = room.intersected(cell);
  editor_->setGeometry(place);
  QStyleOptionFrame frameless;
  frameless.initFrom(editor_);
  frameless.rect = QRect(QPoint(), place.size());
  frameless.lineWidth = 0;
  frameless.midLineWidth = 0;
  frameless.state |= QStyle::State_Sunken;
  const QRect contents = editor_->style()->subElementRect(QStyle::SE_LineEditContents, &frameless, editor_);
  const QRect text = room.translated(-place.topLeft());
  editor_->setTextMargins(text.left() - contents.left(), text.top() - contents.top(),
                          contents.right() - text.right(), contents.bottom() - text.bottom());
  placeCaretRoom();
  fitEditor();
}

void SheetView::placeCaretRoom() {
  // The caret keeps to the columns where the cell's background shows, as
  // the frame is painted (the line edit's contents rectangle may reach
  // over a style's lines).
  const QRect cell = CellRect(current_.row, current_.item);
  const qreal dpr = devicePixelRatioF();
  const QPoint inWindow = mapTo(window(), QPoint());
  QTransform toDevice;
  toDevice.scale(dpr, dpr);
  toDevice.translate(inWindow.x(), inWindow.y());
  QStyleOptionFrame frame = frameOption();
  frame.rect = cell;
  const CellColours& look = cellColours(current_.row, current_.item);
  frame.palette = look.palette;
  const auto [left, right] = frames_.frameColumns(frame, style(), this, look.outline, toDevice);
  editor_->setCellRoom({cell.translated(-editor_->pos()), left, right});
}

void SheetView::fitEditor() {
  if (!editor_) return;
  // An empty editor without the focus draws no text: it keeps the view's
  // font until it has something to show.
  if (editor_->hasFocus() || !editor_->text().isEmpty())
    editor_->setFont(fittedFont(current_.item));
  else
    editor_->setFont(QFont());
}

void SheetView::paintLetters(QPainter& painter, const QRegion& dirty) {
  if (!letters_) {
    // All 71 letters shaped at once; each is then one glyph of a run.
    QString all;
    for (int row = 0; row < kRowCount; ++row) all += FromCp932(LetterOf(row));
    QTextLayout layout(all, font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    letters_.emplace();
    std::size_t row = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < glyphs.size() && row < letters_->size(); ++i, ++row) {
        QGlyphRun& letter = (*letters_)[row];
        letter.setRawFont(run.rawFont());
        letter.setGlyphIndexes({glyphs[i]});
        letter.setPositions({QPointF(0, positions[i].y())});  // on the line's baseline
      }
    }
  }
  std::bitset<kRowCount> drawn;
  for (const QRect& dirtyArea : dirty) {
    ForRowsIn(dirtyArea, [&](int row) {
      const QRect area = LetterArea(row);
      if (drawn.test(static_cast<std::size_t>(row)) || !area.intersects(dirtyArea)) return;
      drawn.set(static_cast<std::size_t>(row));
      // As a label sized to its letter draws it, from its top left.
      painter.drawGlyphRun(area.topLeft(), (*letters_)[static_cast<std::size_t>(row)]);
    });
  }
}

void SheetView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    case QEvent::FontChange:
      fitFonts();
      break;
    case QEvent::StyleChange:
      frames_.clear();
      fitFonts();
      if (editor_) placeEditor();
      break;
    case QEvent::PaletteChange:
      frames_.clear();
      pictures_.clear();
      normalColours_.reset();
      highlightColours_.reset();
      if (editor_) {
        editor_->setPalette(editorPalette());
        placeCaretRoom();
      }
      update();
      break;
    default:
      break;
  }
}

// --- painting ------------------------------------------------------------------

void SheetView::paintEvent(QPaintEvent* event) {
  // The fonts fit the cells at the screen's scale: a window moved to a
  // screen of another scale fits them anew.
  if (devicePixelRatioF() != fittedScale_) forgetFits();
  QPainter painter(this);
  // Only what changed: a keystroke that recolours prices repaints those
  // cells, not the rectangle around them.
  const QRegion dirty = event->region();
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.setFont(font());
  painterFont_ = nullptr;  // the window's own, not one of the cells'
  // The letters first: they share the window's font and colour.
  paintLetters(painter, dirty);
  QStyleOptionFrame frame = frameOption();
  // A region of several rectangles makes the painter clip every copy pixel
  // run by pixel run; under a clip of one rectangle a cell's picture is one
  // straight copy. The region comes cut into bands (a rectangle ends
  // wherever one beside it does), so the pieces standing one above the
  // other are taken together again: each cell is painted under the one
  // piece it lies in, and only a cell across several under the region.
  const std::vector<QRect> pieces = StackedPieces(dirty);
  // Most repaints are of a few cells: only those under the region are
  // looked at, each once.
  std::array<qint8, static_cast<std::size_t>(kRowCount) * kItemCount> under;
  under.fill(kNoPiece);
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    ForRowsIn(pieces[piece], [&](int row) {
      for (ItemKind item : kAllItems) {
        if (!CellRect(row, item).intersects(pieces[piece])) continue;
        qint8& at = under[Index(row, item)];
        at = at == kNoPiece ? static_cast<qint8>(piece) : kSeveralPieces;
      }
    });
  }
  const auto paintUnder = [&](const QRect& area, qint8 piece) {
    ForRowsIn(area, [&](int row) {
      for (ItemKind item : kAllItems)
        if (under[Index(row, item)] == piece) paintCell(painter, frame, row, item);
    });
  };
  if (pieces.size() == 1) {
    paintUnder(pieces.front(), 0);
  } else {
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
      // A logical pixel more on every side: the region's own rounding to
      // device pixels decides where painting ends.
      painter.setClipRect(pieces[piece].adjusted(-1, -1, 1, 1));
      paintUnder(pieces[piece], static_cast<qint8>(piece));
    }
    painter.setClipping(false);
    for (const QRect& piece : pieces) paintUnder(piece, kSeveralPieces);
  }
  if (!editor_ && !editorPending_) {
    editorPending_ = true;
    QMetaObject::invokeMethod(this, [this] { editor(); }, Qt::QueuedConnection);
  }
}

void SheetView::paintCell(QPainter& painter, QStyleOptionFrame& frame, int row, ItemKind item) {
  // The frame in a line edit's look; the text as the line edit lays it out.
  const QRect rect = CellRect(row, item);
  frame.rect = rect;
  const bool highlighted = item == ItemKind::Price && highlights_[static_cast<std::size_t>(row)];
  const QPalette normal = frame.palette;
  const CellColours& colours = cellColours(row, item);
  if (highlighted) frame.palette = colours.palette;
  const bool edited = editor_ && editor_->isVisible() && current_ == CellPosition{row, item};
  if (edited) {
    // The current cell's frame as the line edit's own would look.
    if (editor_->hasFocus()) frame.state |= QStyle::State_HasFocus;
    if (editor_->underMouse()) frame.state |= QStyle::State_MouseOver;
  }
  if (item == ItemKind::Price && !edited) {
    // A price changes its look while its text stays (the highlight comes
    // and goes): a look it showed before is copied, not drawn again.
    const CellLook look{text(row, item),
                        frame.palette.cacheKey(),
                        static_cast<int>(frame.palette.currentColorGroup()),
                        static_cast<int>(frame.state),
                        static_cast<int>(frame.direction),
                        frame.lineWidth,
                        frame.palette.color(QPalette::Text).rgba(),
                        colours.outline ? colours.outline->rgba() : QRgb(0)};
    const QRect footprint = CellFrames::DeviceFootprint(rect, painter.deviceTransform());
    if (!pictures_.draw(painter, Index(row, item), look, footprint)) {
      drawCell(painter, frame, row, item, false, colours.outline);
      pictures_.keep(painter, this, Index(row, item), look, footprint);
    }
  } else {
    drawCell(painter, frame, row, item, edited, colours.outline);
  }
  frame.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  if (highlighted) frame.palette = normal;
}

void SheetView::drawCell(QPainter& painter, const QStyleOptionFrame& frame, int row, ItemKind item, bool edited,
                         const std::optional<QColor>& outline) {
  paintFrame(painter, frame, outline);
  Cell& cell = at(row, item);
  if (cell.text.isEmpty() || edited) return;
  const QColor textColour = frame.palette.color(QPalette::Text);
  const QRect contents = textRoom(item).translated(frame.rect.topLeft());
  const QFont& font = fittedFont(item);
  if (!cell.layout) {
    // Laid out once for each text and font, not at every paint.
    // Only what the cell can show: a loaded cell may hold megabytes.
    const QFontMetrics metrics(font);
    const QString shown = ShownPart(cell.text, contents.width());
    cell.layout.emplace(shown);
    cell.layout->setTextFormat(Qt::PlainText);
    cell.layout->prepare(QTransform(), font);
    // Where a line edit puts its line: centred by the taller of the font
    // and the text; it lays the text out with the exact ascent and moves it
    // by the whole pixels that ascent differs from the rounded one.
    cell.lineHeight = std::max(metrics.boundingRect(shown).height(), metrics.height());
    cell.shift = static_cast<int>(QFontMetricsF(font).ascent() - metrics.ascent());
    cell.overflows = cell.layout->size().width() > contents.width() - 2 * CellCaret::kInnerMargin;
  }
  const int top = contents.y() + (contents.height() - cell.lineHeight + 1) / 2 - cell.shift;
  if (painterFont_ != &font) {
    painter.setFont(font);
    painterFont_ = &font;
  }
  if (painter.pen().color() != textColour) painter.setPen(textColour);
  const QPointF at(contents.x() + CellCaret::kInnerMargin, top);
  if (!cell.overflows) {
    painter.drawStaticText(at, *cell.layout);
    return;
  }
  // A week longer than the cell ends where the editor cuts its text.
  painter.save();
  painter.setClipRect(contents);
  painter.drawStaticText(at, *cell.layout);
  painter.restore();
}

void SheetView::paintFrame(QPainter& painter, const QStyleOptionFrame& option,
                           const std::optional<QColor>& outline) {
  frames_.draw(painter, option, style(), this, outline);
}

QStyleOptionFrame SheetView::frameOption() const {
  // What every cell's frame shares: a line edit's look, standing there
  // without the focus.
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.palette = palette();
  frame.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  frame.state |= QStyle::State_Sunken;
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
  frame.midLineWidth = 0;
  frame.features = QStyleOptionFrame::None;
  return frame;
}

QRect SheetView::insideFrame(ItemKind item) const {
  QStyleOptionFrame frame = frameOption();
  frame.rect = QRect(QPoint(), CellRect(0, item).size());
  return style()->subElementRect(QStyle::SE_LineEditContents, &frame, this);
}

const QRect& SheetView::textRoom(ItemKind item) const {
  auto& room = contents_[static_cast<std::size_t>(item)];
  if (!room) room = insideFrame(item).marginsRemoved(CellEditor::TextMargins(item));
  return *room;
}

// --- keys, mouse and tips --------------------------------------------------------

std::vector<QKeyCombination> SheetView::MoveKeys() {
  std::vector<QKeyCombination> keys;
  for (const MoveBinding& binding : kMoveBindings) keys.push_back(binding.key);
  return keys;
}

std::optional<CellPosition> SheetView::moveFor(const QKeyEvent& key) const {
  // The arrows of the keypad move as the others do; Shift+Tab may come as
  // Backtab.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const QKeyCombination pressed = key.key() == Qt::Key_Backtab ? QKeyCombination(Qt::SHIFT | Qt::Key_Tab)
                                                               : QKeyCombination(modifiers, Qt::Key(key.key()));
  const auto binding = std::find_if(std::begin(kMoveBindings), std::end(kMoveBindings),
                                    [&](const MoveBinding& b) { return b.key == pressed; });
  if (binding == std::end(kMoveBindings)) return std::nullopt;
  // Nothing before the caret (or the selection), or nothing after it.
  const bool atStart = editor_->hasSelectedText() ? editor_->selectionStart() == 0 : editor_->cursorPosition() == 0;
  const bool atEnd = editor_->hasSelectedText() ? editor_->selectionEnd() == editor_->text().size()
                                                : editor_->cursorPosition() == editor_->text().size();
  switch (binding->move) {
    case Move::Next:
      return Neighbour(current_, 1);
    case Move::Previous:
      return Neighbour(current_, -1);
    case Move::NextAtEnd:
      return atEnd ? Neighbour(current_, 1) : std::nullopt;
    case Move::PreviousAtStart:
      return atStart ? Neighbour(current_, -1) : std::nullopt;
    case Move::Down:
      return Neighbour(current_, kItemCount);
    case Move::Up:
      return Neighbour(current_, -kItemCount);
    case Move::First:
      return CellPosition{0, ItemKind::Price};
    case Move::Last:
      return CellPosition{kRowCount - 1, ItemKind::FirstSP};
  }
  return std::nullopt;
}

bool SheetView::eventFilter(QObject* watched, QEvent* event) {
  if (!editor_ || watched != editor_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Within the grid the keys move the editor; Tab past either end lets
      // the focus go on to the buttons, the arrows stay where they are.
      if (const auto next = moveFor(*key)) {
        if (!(*next == current_)) setCurrent(*next, true);
        return true;
      }
      const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
      if (arrow && !(key->modifiers() & ~Qt::KeypadModifier)) return true;
      break;
    }
    case QEvent::FocusIn: {
      // Tabbing in from the buttons enters at the first cell, backwards at
      // the last.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::TabFocusReason) setCurrent({0, ItemKind::Price});
      if (reason == Qt::BacktabFocusReason) setCurrent({kRowCount - 1, ItemKind::FirstSP});
      fitEditor();
      updateCell(current_.row, current_.item);  // its frame shows the focus
      // The reader hears the cell the editor stands on.
      announceCurrentCell();
      break;
    }
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
      // The current cell's frame follows the editor's focus and the pointer.
      updateCell(current_.row, current_.item);
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

bool SheetView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const auto cell = cellAt(help->pos());
    const QString tip = cell ? toolTip(cell->row, cell->item) : QString();
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this, CellRect(cell->row, cell->item));
    return true;
  }
  return QWidget::event(event);
}

void SheetView::forwardMouse(QMouseEvent* event) {
  editor();
  const QPointF local = editor_->mapFrom(this, event->position());
  QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                        event->buttons(), event->modifiers(), event->pointingDevice());
  // The pointer's clock: the press a double-click is timed from is the
  // device's, which a forwarded event without a time would set to zero.
  forwarded.setTimestamp(event->timestamp());
  QApplication::sendEvent(editor_, &forwarded);
  event->setAccepted(forwarded.isAccepted());
}

void SheetView::mousePressEvent(QMouseEvent* event) {
  const auto cell = cellAt(event->position().toPoint());
  if (!cell) {
    event->ignore();
    return;
  }
  // The editor moves under the pointer and takes the press itself: the
  // caret lands where the click did.
  setCurrent(*cell);
  editor_->setFocus(Qt::MouseFocusReason);
  forwardingMouse_ = true;
  forwardMouse(event);
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
  if (forwardingMouse_)
    forwardMouse(event);
  else
    event->ignore();
}

void SheetView::mouseReleaseEvent(QMouseEvent* event) {
  if (!forwardingMouse_) {
    event->ignore();
    return;
  }
  forwardingMouse_ = false;
  forwardMouse(event);
}

void SheetView::contextMenuEvent(QContextMenuEvent* event) {
  const auto cell = cellAt(event->pos());
  if (!cell) {
    event->ignore();
    return;
  }
  setCurrent(*cell);
  editor_->setFocus(Qt::MouseFocusReason);
  QContextMenuEvent forwarded(event->reason(), editor_->mapFrom(this, event->pos()), event->globalPos(),
                              event->modifiers());
  QApplication::sendEvent(editor_, &forwarded);
}

}  // namespace kr::ui
