// The tip of a long week cell is written in the tooltip colours of the
// palette, with the program's own style and with one that, like the Windows
// style, gives tooltips a text colour of its own when it polishes them.
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <cstdlib>
#include <functional>

#include "tests/ui/MainWindowFixture.h"

namespace kr::ui::test {
namespace {

// Colours tooltips grey on polishing, as the Windows style does with the
// text colour of Wine's theme.
class GreyTipStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    if (widget->inherits("QTipLabel")) {
      ++tipsPolished;
      QPalette grey = widget->palette();
      grey.setColor(QPalette::All, QPalette::ToolTipText, QColor(0xA6, 0xA6, 0xA6));
      grey.setColor(QPalette::All, QPalette::ToolTipBase, Qt::white);
      widget->setPalette(grey);
    }
  }
  using QProxyStyle::polish;
  static inline int tipsPolished = 0;
};

struct StyleCase {
  const char* name;
  std::function<QStyle*(const QString& programStyle)> make;  // nullptr: keep the program's
};

class ToolTipColourTest : public MainWindowTest, public ::testing::WithParamInterface<StyleCase> {
 protected:
  void SetUp() override {
    programStyle = QApplication::style()->name();
    MainWindowTest::SetUp();
    if (QStyle* style = GetParam().make(programStyle)) QApplication::setStyle(style);
  }
  void TearDown() override {
    QToolTip::hideText();
    MainWindowTest::TearDown();
    if (QApplication::style()->name() != programStyle || qobject_cast<QProxyStyle*>(QApplication::style()))
      QApplication::setStyle(QStyleFactory::create(programStyle));
  }
  // The label that shows the tip, once it is on the screen.
  static QWidget* TipLabel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
    return nullptr;
  }
  QString programStyle;
};

TEST_P(ToolTipColourTest, TheWeekTipUsesThePalettesTooltipColours) {
  Start();
  GreyTipStyle::tipsPolished = 0;
  Sheet().SetItem(3, ItemKind::Debut, "\x82\x53\x8C\x8E\x82\x50\x8F\x54\x81\x60");  // ４月１週～
  const QPoint inside = SheetView::CellRect(3, ItemKind::Debut).center();
  QHelpEvent help(QEvent::ToolTip, inside, View()->mapToGlobal(inside));
  QApplication::sendEvent(View(), &help);
  QTRY_VERIFY_WITH_TIMEOUT(TipLabel() != nullptr, 5000);
  const QPalette tip = TipLabel()->palette();
  const QPalette expected = QToolTip::palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    EXPECT_EQ(tip.color(group, QPalette::ToolTipText).name(), expected.color(group, QPalette::ToolTipText).name())
        << "group " << group;
    EXPECT_EQ(tip.color(group, QPalette::ToolTipBase).name(), expected.color(group, QPalette::ToolTipBase).name())
        << "group " << group;
  }
  // The grey style did colour the tip, and the colours were put right after.
  if (dynamic_cast<GreyTipStyle*>(QApplication::style())) {
    EXPECT_GT(GreyTipStyle::tipsPolished, 0);
  }
  // And the tip's text stands out from its background.
  const QColor text = tip.color(QPalette::Inactive, QPalette::ToolTipText);
  const QColor base = tip.color(QPalette::Inactive, QPalette::ToolTipBase);
  EXPECT_GT(std::abs(text.lightness() - base.lightness()), 128) << text.name().toStdString() << " on "
                                                                 << base.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ToolTipColourTest,
    ::testing::Values(StyleCase{"ProgramStyle", [](const QString&) -> QStyle* { return nullptr; }},
                      StyleCase{"StyleWithItsOwnTipColour",
                                [](const QString& name) -> QStyle* {
                                  return new GreyTipStyle(QStyleFactory::create(name));
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kr::ui::test
