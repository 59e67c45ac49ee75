// What the grid's cells show: every price and grazing count that fits its
// byte limit is wholly visible in every installed font of the window's font
// chain, the caret keeps clear of the ink, a painted cell is the very pixels
// the editor shows on it, week texts show from their start with the whole
// text as a tool tip, a highlighted price keeps its digits readable, and a
// price recoloured from the pixels it kept shows what painting it shows.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPushButton>
#include <QPixmap>
#include <QBackingStore>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <array>
#include <vector>

#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/Cp932.h"
#include "ui/look/ColorValues.h"

namespace kr::ui::test {
namespace {

// Ink columns of an image: the first and one past the last column holding a
// pixel that differs from `background` (or from the same pixel of
// `background image` when one is given).
struct InkSpan {
  int left = 0;
  int right = 0;  // one past the last
  int width() const { return right - left; }
};

InkSpan InkAgainst(const QImage& image, const std::function<QRgb(int, int)>& backgroundAt) {
  InkSpan span{image.width(), 0};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != backgroundAt(x, y)) {
        span.left = std::min(span.left, x);
        span.right = std::max(span.right, x + 1);
      }
  return span;
}

// The ink of `text` drawn on its own, unclipped, in device pixels.
InkSpan ReferenceInk(const QString& text, const QFont& font, qreal dpr) {
  QImage image(QSize(200, 40) * dpr, QImage::Format_ARGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 25), text);
  }
  const QRgb white = QColor(Qt::white).rgb();
  return InkAgainst(image, [white](int, int) { return white; });
}

// The rectangle the sheet's editor lays its text out in, before its own
// inner margin (the style's contents rectangle less the text margins), in
// the coordinates of the cell it stands on.
QRect ContentsRect(SheetView* view) {
  const QLineEdit* edit = view->editor();
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->contentsRect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QPoint inCell = edit->pos() - SheetView::CellRect(view->current().row, view->current().item).topLeft();
  return contents.marginsRemoved(edit->textMargins()).translated(inCell);
}

class CellTextTest : public MainWindowTest {
 protected:
  // What the sheet shows of one cell.
  QImage GrabCell(int row, ItemKind item) const {
    return View()->grab(SheetView::CellRect(row, item)).toImage().convertToFormat(QImage::Format_ARGB32);
  }
  // The window's own font, and the window's font with each installed family
  // of its chain alone.
  QList<QFont> FontsToTry() const {
    QList<QFont> fonts{window->font()};
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : window->font().families()) {
      if (!installed.contains(family)) continue;
      QFont font = window->font();
      font.setFamilies({family});
      fonts.append(font);
    }
    return fonts;
  }
};

// The widest values a cell can hold within its byte limit: every digit at
// its widest, and the signs the price key filter lets through.
struct Value {
  ItemKind item;
  const char* text;
};
constexpr Value kWidestValues[] = {
    {ItemKind::Price, "8888"}, {ItemKind::Price, "0000"}, {ItemKind::Price, "1234"},
    {ItemKind::Price, "9999"}, {ItemKind::Price, "4444"}, {ItemKind::Price, "+-/0"},
    {ItemKind::Price, "++++"}, {ItemKind::Price, "////"}, {ItemKind::Price, "-888"},
    {ItemKind::ST, "88"},      {ItemKind::ST, "00"},      {ItemKind::ST, "99"},
    {ItemKind::ST, "44"},      {ItemKind::ST, "+8"},      {ItemKind::ST, "++"},
};

TEST_F(CellTextTest, EveryValueWithinTheByteLimitIsWhollyVisibleInEveryFontOfTheChain) {
  Start();
  const qreal dpr = window->devicePixelRatioF();
  const QList<QFont> fonts = FontsToTry();
  ASSERT_GE(fonts.size(), 2) << "no font of the window's chain is installed";
  Settings plain = window->settings();
  plain.ExecuteHighlight = false;  // the text on the normal background
  window->applySettings(plain);
  for (const QFont& font : fonts) {
    window->setFont(font);
    const QString family = QFontInfo(View()->cellFont(ItemKind::Price)).family();
    for (const Value& v : kWidestValues) {
      // The contents rectangle of a cell of this column, in the cell's own
      // coordinates: the editor's, standing on a cell of the same column.
      View()->setCurrent({35, v.item});
      QRect contents = ContentsRect(View());
      contents = QRect(contents.topLeft() * dpr, contents.size() * dpr);
      const QString text = QString::fromLatin1(v.text);
      const InkSpan reference = ReferenceInk(text, View()->cellFont(v.item), dpr);
      // A cell of the first and of the last screen column.
      for (int row : {0, 70}) {
        window->copyButton()->setFocus();  // no caret: the ink is the text's alone
        Sheet().SetItem(row, v.item, "");
        ASSERT_EQ(static_cast<int>(std::strlen(v.text)), TypedLengthLimit(v.item)) << v.text;
        const QImage empty = GrabCell(row, v.item);
        Sheet().SetItem(row, v.item, v.text);
        // As painted, and as the editor shows it standing there with the
        // caret at either end.
        struct Shown {
          const char* how;
          QImage image;
          bool caretAtEnd;
        };
        std::vector<Shown> shown{{"painted", GrabCell(row, v.item), false}};
        View()->setCurrent({row, v.item});
        for (bool atEnd : {true, false}) {
          Editor()->setCursorPosition(atEnd ? static_cast<int>(text.size()) : 0);
          shown.push_back({atEnd ? "editor, caret at the end" : "editor, caret at the start", GrabCell(row, v.item), atEnd});
        }
        View()->setCurrent({35, v.item});
        for (const Shown& s : shown) {
          ASSERT_EQ(s.image.size(), empty.size());
          const InkSpan ink = InkAgainst(s.image, [&](int x, int y) { return empty.pixel(x, y); });
          const auto where = ::testing::Message() << family.toStdString() << ", dpr " << dpr << ", row " << row
                                                  << ", " << v.text << ", " << s.how;
          EXPECT_GE(ink.left, contents.left()) << where;
          EXPECT_LE(ink.right, contents.right() + 1) << where;
          // Nothing of the text is cut off: its ink is as wide as when drawn
          // on its own (give or take a column of anti-aliasing).
          EXPECT_NEAR(ink.width(), reference.width(), 1) << where;
          // The painted cell and the editor put the text in the same place.
          EXPECT_EQ(s.image, shown[0].image) << where;
          // The caret after the last character would cover none of its ink.
          // (It stands no further left than where the text's advance ends,
          // two pixels into the contents.)
          if (s.caretAtEnd) {
            const qreal caret = ContentsRect(View()).left() + 2 +
                                QFontMetricsF(View()->cellFont(v.item)).horizontalAdvance(text);
            EXPECT_GE(qRound(caret * dpr), ink.right) << where;
          }
        }
      }
    }
  }
}

// The device columns in which two images of a cell differ.
std::vector<int> ColumnsThatDiffer(const QImage& a, const QImage& b) {
  std::vector<int> columns;
  for (int x = 0; x < a.width(); ++x)
    for (int y = 0; y < a.height(); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        columns.push_back(x);
        break;
      }
  return columns;
}

// Texts of the week cells that their cells show whole, so that the caret at
// the end does not scroll them; each starts with a character whose ink
// reaches close to its start.
struct WeekValue {
  ItemKind item;
  Bytes bytes;
};
const WeekValue kShortWeeks[] = {
    {ItemKind::FirstSP, "2-3"},
    {ItemKind::FirstSP, "4"},
    {ItemKind::Debut, "\x82\x53\x8C\x8E"},  // ４月
    {ItemKind::Debut, "\x83\x6E"},          // ハ
    {ItemKind::FirstSP, "W"},
};

TEST_F(CellTextTest, TheCaretStandsClearOfTheInkAtEitherEnd) {
  // The caret shows for good, not in blinks.
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  Start();
  Settings plain = window->settings();
  plain.ExecuteHighlight = false;  // the text on the normal background
  window->applySettings(plain);
  const qreal dpr = window->devicePixelRatioF();
  std::vector<WeekValue> values(std::begin(kShortWeeks), std::end(kShortWeeks));
  for (const Value& v : kWidestValues) values.push_back({v.item, v.text});
  // The caret (one device pixel) covers no ink; it may touch the first
  // character, whose ink can begin where the text does. From 150 % on the
  // letters of values stand a device pixel apart and a column stays free
  // after the last one.
  const int wantedAtEnd = qRound(dpr) > 1 ? 2 : 1;
  for (const WeekValue& v : values) {
    // Cells starting at each fraction of a device pixel the scale gives.
    for (int row : {0, 1, 19, 20, 70}) {
      const auto where = ::testing::Message() << "dpr " << dpr << ", row " << row << ", "
                                              << FromCp932(v.bytes).toStdString();
      Sheet().SetItem(row, v.item, "");
      const QImage empty = GrabCell(row, v.item);
      // Entered through the input method, composed first: the line edit's
      // own caret, which would stand where the text begins, stays hidden
      // through its events.
      const QString text = FromCp932(v.bytes);
      QInputMethodEvent composing(text, {{QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1}});
      QApplication::sendEvent(Cell(row, v.item), &composing);
      QInputMethodEvent committing;
      committing.setCommitString(text);
      QApplication::sendEvent(Editor(), &committing);
      window->copyButton()->setFocus();
      ASSERT_EQ(Sheet().Item(row, v.item), v.bytes) << where;
      const QImage painted = GrabCell(row, v.item);
      const std::vector<int> ink = ColumnsThatDiffer(painted, empty);
      ASSERT_FALSE(ink.empty()) << where;
      // The caret's columns: where the cell with the caret at its end differs
      // from the same cell with the caret at its start; those left of the
      // text's last column are the caret at the start, those right of its
      // first column the caret at the end.
      Cell(row, v.item);
      Editor()->setCursorPosition(0);
      const QImage home = GrabCell(row, v.item);
      Editor()->end(false);
      const QImage end = GrabCell(row, v.item);
      std::vector<int> atStart, atEnd;
      for (int x : ColumnsThatDiffer(end, home)) {
        if (x < ink.back() - 1) atStart.push_back(x);
        if (x > ink.front() + 1) atEnd.push_back(x);
      }
      ASSERT_FALSE(atStart.empty()) << where;
      ASSERT_FALSE(atEnd.empty()) << where;
      // Where the caret overlaps the ink, the two grabs differ there too: a
      // run of columns from the caret's first column on.
      int startRight = atStart.front();
      while (std::find(atStart.begin(), atStart.end(), startRight + 1) != atStart.end()) ++startRight;
      EXPECT_GE(ink.front() - startRight, 1) << where << ": the first ink column is " << ink.front()
                                                  << ", the caret at the start ends at " << startRight;
      EXPECT_GE(atEnd.front() - ink.back(), wantedAtEnd) << where << ": the last ink column is " << ink.back()
                                                    << ", the caret at the end starts at " << atEnd.front();
      window->copyButton()->setFocus();
    }
  }
  QApplication::setCursorFlashTime(flashTime);
}

TEST_F(CellTextTest, TheCaretBlinksShowsAtOnceWhenItMovesAndLeavesWithTheFocus) {
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(400);  // 200 ms shown, 200 hidden
  Start();
  const CellPosition at{5, ItemKind::FirstSP};
  Sheet().SetItem(at.row, at.item, "2-3");
  CellEditor* editor = Cell(at.row, at.item);
  const auto grab = [&] { return GrabCell(at.row, at.item); };
  const QImage shownAtEnd = grab();
  // It blinks.
  QImage hidden;
  QTRY_VERIFY_WITH_TIMEOUT((hidden = grab()) != shownAtEnd, 2000);
  QTRY_VERIFY_WITH_TIMEOUT(grab() == shownAtEnd, 2000);
  // Hidden, a move shows it at once, in its new place.
  QTRY_VERIFY_WITH_TIMEOUT(grab() == hidden, 2000);
  editor->home(false);
  const QImage shownAtHome = grab();
  EXPECT_NE(shownAtHome, hidden);
  EXPECT_NE(shownAtHome, shownAtEnd);
  // Without the focus there is none, and nothing blinks that could bring
  // it back: the cell shows as a painted cell does.
  EXPECT_TRUE(editor->caretBlinking());
  window->copyButton()->setFocus();
  EXPECT_FALSE(editor->caretBlinking());
  const QImage unfocused = grab();
  View()->setCurrent({at.row + 1, at.item});
  EXPECT_EQ(unfocused, grab());
  QApplication::setCursorFlashTime(flashTime);
}

// The window as it stands in its backing store, in device pixels: what the
// platform puts on the screen, each widget painted at its own place.
QImage OnScreen(QWidget* window) {
  // Updates wait in the event queue until the window asks for them.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QPaintDevice* device = window->backingStore()->paintDevice();
  if (device->devType() != QInternal::Image) {
    ADD_FAILURE() << "the backing store is not an image";
    return QImage();
  }
  // A copy of its own: the backing store's image goes on being painted, and
  // a conversion to the format it already has would share its pixels.
  return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32).copy();
}

// The device pixels a cell covers, with one more on every side.
// (A widget's own pixels are those between its corners, each rounded.)
QRect DeviceFootprint(const QRect& logical, qreal dpr, const QImage& screen) {
  const QPoint topLeft = (QPointF(logical.topLeft()) * dpr).toPoint();
  const QPoint end = (QPointF(logical.x() + logical.width(), logical.y() + logical.height()) * dpr).toPoint();
  return QRect(topLeft, end - QPoint(1, 1)).adjusted(-1, -1, 1, 1).intersected(screen.rect());
}

// The colours a style gives the four sides of a cell's frame where the
// frame's edges fall on whole device pixels, each at the middle of its side,
// outermost pixel: {left, right, top, bottom}.
std::array<QRgb, 4> FrameSides(const QWidget* view, const QWidget* editor, qreal dpr) {
  QStyleOptionFrame frame;
  frame.initFrom(editor);
  frame.palette = view->palette();
  frame.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  frame.state |= QStyle::State_Sunken;
  frame.lineWidth = view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, editor);
  frame.midLineWidth = 0;
  frame.features = QStyleOptionFrame::None;
  // 40 by 20 is whole device pixels at every scale from 100 % to 200 % in
  // steps of 25 %.
  frame.rect = QRect(0, 0, 40, 20);
  QImage image(frame.rect.size() * dpr, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(view->palette().color(QPalette::Window));
  {
    QPainter painter(&image);
    view->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, editor);
  }
  const int right = image.width() - 1;
  const int bottom = image.height() - 1;
  return {image.pixel(0, bottom / 2), image.pixel(right, bottom / 2), image.pixel(right / 2, 0),
          image.pixel(right / 2, bottom)};
}

// Rows whose cells start at every fraction of a device pixel the scales
// give: both parities of the place in a screen column, in every column.
constexpr int kRowsAtEveryPhase[] = {0, 1, 2, 19, 20, 21, 40, 43, 60, 61, 70};

TEST_F(CellTextTest, APaintedCellIsThePixelsTheEditorDrawsOnIt) {
  Start();
  const QString startStyle = QApplication::style()->name();
  struct Text {
    ItemKind item;
    Bytes bytes;
  };
  const Text texts[] = {{ItemKind::Price, "1234"},
                        {ItemKind::ST, "12"},
                        {ItemKind::Debut, "\x82\x53\x8C\x8E\x82\x50\x8F\x54"},  // ４月１週, wider than the cell
                        {ItemKind::FirstSP, "2-3"}};
  for (int row : kRowsAtEveryPhase) {
    if (row == 2) continue;  // empty cells keep their frame too
    for (const Text& t : texts) Sheet().SetItem(row, t.item, t.bytes);
  }
  // The editor waits on a cell of its own while the others are painted.
  const CellPosition aside{10, ItemKind::ST};
  // Every style the platform offers (the Windows style and Fusion among
  // them), each with its own way of drawing a frame.
  for (const QString& styleName : QStyleFactory::keys()) {
    QApplication::setStyle(styleName);
    window->copyButton()->setFocus();  // no caret: the editor shows what a cell shows
    View()->setCurrent(aside);
    const QImage painted = OnScreen(window.get());
    const qreal dpr = window->devicePixelRatioF();
    const std::array<QRgb, 4> sides = FrameSides(View(), Editor(), dpr);
    for (int row : kRowsAtEveryPhase) {
      for (ItemKind item : kAllItems) {
        View()->setCurrent({row, item});
        const QImage edited = OnScreen(window.get());
        const QRect cell = CellRect(row, item).translated(window->centralWidget()->mapTo(window.get(), QPoint()));
        const QRect footprint = DeviceFootprint(cell, dpr, painted);
        EXPECT_EQ(painted.copy(footprint), edited.copy(footprint))
            << styleName.toStdString() << ", dpr " << dpr << ", row " << row << ", item "
            << static_cast<int>(item) << ", device " << footprint.x() << "," << footprint.y();
        // The frame is whole: on every side, the outermost pixels the cell
        // covers are the frame's, not the window's background, and in the
        // colour the style gives that side where no edge falls part-way
        // into a pixel (not the cell's inside, reaching to the edge).
        const QRect covered = footprint.adjusted(1, 1, -1, -1);
        const QRgb background = window->palette().color(QPalette::Window).rgb();
        const QPoint middle = covered.center();
        const struct {
          const char* side;
          QPoint at;
        } edges[] = {{"left", {covered.left(), middle.y()}},
                     {"right", {covered.right(), middle.y()}},
                     {"top", {middle.x(), covered.top()}},
                     {"bottom", {middle.x(), covered.bottom()}}};
        for (std::size_t side = 0; side < std::size(edges); ++side) {
          const auto where = ::testing::Message() << edges[side].side << " side, " << styleName.toStdString()
                                                  << ", dpr " << dpr << ", row " << row << ", item "
                                                  << static_cast<int>(item);
          EXPECT_NE(painted.pixel(edges[side].at), background) << where;
          EXPECT_EQ(QColor(painted.pixel(edges[side].at)).name().toStdString(),
                    QColor(sides[side]).name().toStdString())
              << where;
        }
      }
    }
  }
  QApplication::setStyle(startStyle);
}

TEST_F(CellTextTest, TheGridKeepsItsPlacesAndTheWindowItsSize) {
  Start();
  for (const QFont& font : FontsToTry()) {
    window->setFont(font);
    EXPECT_EQ(window->centralWidget()->size(), QSize(632, 434));
    EXPECT_EQ(CellRect(0, ItemKind::Price), QRect(20, 3, 30, 20));
    EXPECT_EQ(CellRect(0, ItemKind::ST), QRect(54, 3, 20, 20));
    EXPECT_EQ(CellRect(70, ItemKind::FirstSP), QRect(544, 213, 30, 20));
    // The week cells keep the window's font as it is; the editor takes the
    // font of the cell it stands on.
    EXPECT_EQ(View()->cellFont(ItemKind::Debut), window->font());
    EXPECT_EQ(Cell(0, ItemKind::Debut)->font(), window->font());
    EXPECT_EQ(Cell(0, ItemKind::Price)->font(), View()->cellFont(ItemKind::Price));
  }
}

TEST_F(CellTextTest, WeekCellsShowTheirTextFromTheStartAndTheWholeTextAsATip) {
  Start();
  const Bytes april = "\x82\x53\x8C\x8E\x82\x50\x8F\x54";  // ４月１週
  Sheet().SetItem(3, ItemKind::Debut, april);
  QTextDocument tip;
  // The tip shows where the pointer rests on the painted cell.
  const QPoint inside = SheetView::CellRect(3, ItemKind::Debut).center();
  QHelpEvent help(QEvent::ToolTip, inside, View()->mapToGlobal(inside));
  QApplication::sendEvent(View(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  tip.setHtml(QToolTip::text());
  EXPECT_EQ(tip.toPlainText(), QStringLiteral("４月１週"));
  QToolTip::hideText();

  // Typed text: the editor's tip follows, and the text shows from its start
  // once the editor has moved on, as the first four characters only.
  CellEditor* firstSp = Cell(3, ItemKind::FirstSP);
  TypeText(firstSp, QStringLiteral("<b>1 2"));
  EXPECT_EQ(firstSp->cursorPosition(), 6);
  tip.setHtml(firstSp->toolTip());
  EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b>1 2"));  // markup as typed, blanks included
  const QImage typed = GrabCell(3, ItemKind::FirstSP);
  QTest::keyClick(firstSp, Qt::Key_Tab);
  EXPECT_EQ(View()->current(), (CellPosition{4, ItemKind::Price}));
  const QImage left = GrabCell(3, ItemKind::FirstSP);
  Sheet().SetItem(3, ItemKind::FirstSP, "<b>1");
  EXPECT_EQ(left, GrabCell(3, ItemKind::FirstSP));
  EXPECT_NE(left, typed);  // the editor had scrolled to the caret
  tip.setHtml(View()->toolTip(3, ItemKind::FirstSP));
  EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b>1"));

  // An emptied cell, and a price, have no tip.
  Sheet().SetItem(3, ItemKind::Debut, "");
  EXPECT_TRUE(View()->toolTip(3, ItemKind::Debut).isEmpty());
  Sheet().SetItem(3, ItemKind::Price, "1234");
  EXPECT_TRUE(View()->toolTip(3, ItemKind::Price).isEmpty());
}

TEST_F(CellTextTest, HighlightedPricesDrawTheirDigitsInTheReadableColour) {
  Start();
  // The first-start highlight colour is 0: black.
  EXPECT_EQ(window->settings().Color, 0u);
  Settings settings = window->settings();
  settings.ExecuteHighlight = true;
  struct {
    const char* label;
    ColorValue color;
    QColor text;
  } cases[] = {{"black", 0, Qt::white},
               {"yellow", RgbColor(255, 255, 0), Qt::black},
               {"navy", RgbColor(0, 0, 128), Qt::white}};
  Sheet().SetItem(0, ItemKind::Price, "8888");
  Sheet().SetItem(1, ItemKind::Price, "1");
  auto colour = [&](QPalette::ColorRole role, int row) { return View()->cellPalette(row, ItemKind::Price).color(role); };
  // The contents rectangle of a price cell, in its own coordinates.
  View()->setCurrent({2, ItemKind::Price});
  const QRect inside = ContentsRect(View());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    settings.Color = c.color;
    window->applySettings(settings);
    EXPECT_EQ(colour(QPalette::Base, 0), ToQColor(c.color, window->palette()));
    EXPECT_EQ(colour(QPalette::Text, 0), c.text);
    // The digits really are drawn in that colour, painted and in the editor
    // standing on the cell: inside the frame, pixels near the text colour
    // (anti-aliased edges aside).
    window->copyButton()->setFocus();  // no caret
    View()->setCurrent({2, ItemKind::Price});
    const QImage painted = GrabCell(0, ItemKind::Price);
    View()->setCurrent({0, ItemKind::Price});
    for (const QImage& shown : {painted, GrabCell(0, ItemKind::Price)}) {
      const qreal dpr = shown.devicePixelRatio();
      // The cell's inside, left of the text, in the highlight colour.
      EXPECT_EQ(shown.pixelColor(qFloor((inside.left() + 1) * dpr), qFloor(inside.center().y() * dpr)),
                ToQColor(c.color, window->palette()))
          << "dpr " << dpr;
      int textPixels = 0;
      for (int y = int(inside.top() * dpr); y < int((inside.bottom() + 1) * dpr); ++y)
        for (int x = int(inside.left() * dpr); x < int((inside.right() + 1) * dpr); ++x) {
          const QColor p = shown.pixelColor(x, y);
          const int distance = std::max({std::abs(p.red() - c.text.red()), std::abs(p.green() - c.text.green()),
                                         std::abs(p.blue() - c.text.blue())});
          if (distance < 100) ++textPixels;
        }
      EXPECT_GT(textPixels, 20 * dpr * dpr) << c.text.name().toStdString() << ", dpr " << dpr;
    }
    // A cell that is not highlighted keeps the normal colours.
    EXPECT_EQ(colour(QPalette::Text, 1), window->palette().color(QPalette::Text));
  }
  // Highlighting off: normal colours again; the stored colour is unchanged.
  settings.ExecuteHighlight = false;
  window->applySettings(settings);
  EXPECT_EQ(colour(QPalette::Text, 0), window->palette().color(QPalette::Text));
  EXPECT_EQ(colour(QPalette::Base, 0), window->palette().color(QPalette::Base));
  // Under the editor too.
  const QImage shown = GrabCell(0, ItemKind::Price);
  const qreal dpr = shown.devicePixelRatio();
  EXPECT_EQ(shown.pixelColor(qFloor((inside.left() + 1) * dpr), qFloor(inside.center().y() * dpr)),
            window->palette().color(QPalette::Base));
  EXPECT_EQ(window->settings().Color, RgbColor(0, 0, 128));
}

// --- prices kept as their finished pixels ----------------------------------

class CellPicturesTest : public CellTextTest {
 protected:
  using Change = std::function<void(MainWindow&)>;

  // Every price 100, highlighted; the focus and the editor aside, so that
  // nothing blinks and every price is painted.
  static void Prepare(MainWindow& w) {
    Settings settings = w.settings();
    settings.ExecuteHighlight = true;
    settings.Color = RgbColor(255, 255, 0);
    w.applySettings(settings);
    for (int row = 0; row < kRowCount; ++row) w.sheet().SetItem(row, ItemKind::Price, "100");
  }
  static QImage Shown(MainWindow& w) {
    w.copyButton()->setFocus();
    w.sheetView()->setCurrent({10, ItemKind::ST});
    return OnScreen(&w);
  }
  // Row 0 by turns 1005 (it alone the best) and 100 (all of them): each turn
  // recolours the other 70 prices. After two turns each has shown both
  // looks, and from then on a recolouring copies what it kept. It ends with
  // the 70 in the normal colours (where the palette's text colour shows,
  // whatever the style draws the panel with).
  void StartRecolouring() {
    Start();
    Prepare(*window);
    Shown(*window);
    for (int turn = 0; turn < 5; ++turn) Recolour();
  }
  void Recolour() {
    Sheet().SetItem(0, ItemKind::Price, Sheet().Item(0, ItemKind::Price) == "100" ? "1005" : "100");
    OnScreen(window.get());
  }
  // What a window that never kept any pixels shows of the same sheet after
  // `change`: every cell painted.
  QImage PaintedAfresh(const Change& change) {
    MainWindow fresh(preferences);
    fresh.FormCreate(std::nullopt);
    Prepare(fresh);
    fresh.sheet().SetItem(0, ItemKind::Price, Sheet().Item(0, ItemKind::Price));
    change(fresh);
    fresh.show();
    fresh.activateWindow();
    if (!QTest::qWaitForWindowActive(&fresh)) ADD_FAILURE() << "the second window did not become active";
    return Shown(fresh);
  }
};

TEST_F(CellPicturesTest, RecolouredPricesShowWhatPaintingThemAfreshShows) {
  StartRecolouring();
  const QImage before = Shown(*window);
  Recolour();
  const QImage copied = Shown(*window);
  ASSERT_NE(copied, before) << "the prices did not change their look";
  EXPECT_EQ(copied, PaintedAfresh([](MainWindow&) {})) << "dpr " << window->devicePixelRatioF();
}

TEST_F(CellPicturesTest, EveryChangeOfAPricesLookShowsAtOnce) {
  const QString startStyle = QApplication::style()->name();
  const QString otherStyle =
      QStyleFactory::keys().contains(QStringLiteral("Windows"), Qt::CaseInsensitive) &&
              startStyle.compare(QStringLiteral("Windows"), Qt::CaseInsensitive) != 0
          ? QStringLiteral("Windows")
          : QStringLiteral("Fusion");
  const struct {
    const char* what;
    Change change;
    // The change itself, where it is the application's: made once.
    std::function<void()> global;
  } changes[] = {
      {"text", [](MainWindow& w) { w.sheet().SetItem(35, ItemKind::Price, "1"); }, {}},
      {"highlight colour",
       [](MainWindow& w) {
         Settings settings = w.settings();
         settings.Color = RgbColor(0, 0, 128);
         w.applySettings(settings);
       },
       {}},
      {"palette",
       [](MainWindow& w) {
         QPalette palette = w.palette();
         palette.setColor(QPalette::Base, QColor(200, 230, 255));
         palette.setColor(QPalette::Text, QColor(120, 0, 0));
         w.setPalette(palette);
       },
       {}},
      {"style", [](MainWindow&) {}, [&] { QApplication::setStyle(otherStyle); }},
      // The sheet's own font: the window's would move the sheet as well (the
      // menu bar grows with it).
      {"font",
       [](MainWindow& w) {
         QFont font = w.font();
         font.setPixelSize(7);  // smaller than the prices' fitted font
         w.sheetView()->setFont(font);
       },
       {}},
      {"enabled state", [](MainWindow& w) { w.sheetView()->setEnabled(false); }, {}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    window = std::make_unique<MainWindow>(preferences);
    StartRecolouring();
    const QImage before = Shown(*window);
    if (c.global) c.global();
    c.change(*window);
    const QImage after = Shown(*window);
    EXPECT_NE(after, before) << "the change does not show";
    EXPECT_EQ(after, PaintedAfresh(c.change)) << "dpr " << window->devicePixelRatioF();
    QApplication::setStyle(startStyle);
  }
}

TEST_F(CellPicturesTest, PixelsKeptInTheWindowAreCopiedNowhereElse) {
  StartRecolouring();
  // The sheet grabbed (at the window's scale, from another origin: at 175 %
  // its cells start at other fractions of a device pixel) and rendered at
  // twice the scale, while the prices keep their pixels in the window...
  const auto renderedLarger = [](QWidget* view) {
    const qreal dpr = 2 * view->devicePixelRatioF();
    QImage image((QSizeF(view->size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    view->render(&image);
    return image;
  };
  const QImage grabbed = View()->grab().toImage();
  const QImage rendered = renderedLarger(View());
  // ...and the same sheet in a window that never kept any.
  MainWindow unshown(preferences);
  Prepare(unshown);
  unshown.sheet().SetItem(0, ItemKind::Price, Sheet().Item(0, ItemKind::Price));
  unshown.sheetView()->setCurrent(View()->current());
  EXPECT_EQ(grabbed, unshown.sheetView()->grab().toImage()) << "dpr " << window->devicePixelRatioF();
  EXPECT_EQ(rendered, renderedLarger(unshown.sheetView())) << "dpr " << window->devicePixelRatioF();
}

}  // namespace
}  // namespace kr::ui::test
