// The version dialog's layout and links, and the rule for which links open.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "tests/ui/GuiTestSupport.h"
#include "ui/prompts/LinkOpener.h"
#include "ui/Version.h"
#include "ui/dialogs/VersionDialog.h"

namespace kr::ui {
namespace {

class VersionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUrlHandler([this](const QUrl& url) { opened.push_back(url.toString()); });
  }
  void TearDown() override { SetUrlHandler({}); }
  QLabel* Label(const char* name) { return dialog.findChild<QLabel*>(QString::fromLatin1(name)); }

  std::vector<QString> opened;
  VersionDialog dialog;
};

TEST_F(VersionDialogTest, LayoutTextsAndFonts) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報"));
  EXPECT_EQ(dialog.size(), QSize(312, 213));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

  const struct {
    const char* name;
    QPoint pos;
    QString text;
  } labels[] = {
      {"Label1", {24, 24}, "DSPS用名前替え支援ツール"},
      {"Label7", {24, 48}, "Kanaroll Ver1.07"},
      {"Label6", {40, 80}, QString::fromUtf8(kRightsNotice)},
      {"Label4", {112, 112}, QString::fromUtf8(kHomePageAddress)},
      {"Label5", {112, 136}, QString::fromUtf8(kMailAddress)},
  };
  for (const auto& l : labels) {
    ASSERT_TRUE(Label(l.name)) << l.name;
    EXPECT_EQ(Label(l.name)->pos(), l.pos) << l.name;
    EXPECT_EQ(Label(l.name)->text(), l.text) << l.name;
  }
  for (const char* title : {"Label1", "Label7"}) {
    const QFont f = Label(title)->font();
    EXPECT_EQ(f.pixelSize(), 21) << title;
    EXPECT_TRUE(f.bold() && f.italic()) << title;
    EXPECT_TRUE(Label(title)->alignment() & Qt::AlignHCenter) << title;
  }
  EXPECT_EQ(Label("Label6")->font().pixelSize(), 12);
  // The two full-width captions end ten pixels before the links.
  EXPECT_EQ(Label("Label2")->text(), QStringLiteral("ＨｏｍｅＰａｇｅ："));
  EXPECT_EQ(Label("Label3")->text(), QStringLiteral("Ｍａｉｌ："));
  EXPECT_EQ(Label("Label2")->geometry().right() + 1, 102);
  EXPECT_EQ(Label("Label3")->geometry().right() + 1, 102);
  for (const char* link : {"Label4", "Label5"}) {
    EXPECT_TRUE(Label(link)->font().underline()) << link;
    EXPECT_EQ(Label(link)->palette().color(QPalette::WindowText), QColor(Qt::blue)) << link;
    EXPECT_EQ(Label(link)->cursor().shape(), Qt::PointingHandCursor) << link;
  }
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
  EXPECT_EQ(ok->geometry(), QRect(112, 168, 97, 33));
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok->isDefault());
}

TEST_F(VersionDialogTest, LinksOpenHomePageIndexAndMail) {
  QTest::mouseClick(Label("Label4"), Qt::LeftButton);
  QTest::mouseClick(Label("Label5"), Qt::LeftButton);
  QTest::mouseClick(Label("Label6"), Qt::LeftButton);  // not a link
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], QString::fromUtf8(kHomePageAddress) + QStringLiteral("index.html"));
  EXPECT_EQ(opened[1], QStringLiteral("mailto:") + QString::fromUtf8(kMailAddress));
}

TEST_F(VersionDialogTest, ShownModallyAndClosedWithEnter) {
  // The dialog is gone once About1Click returns: note the focus by name.
  QString focus;
  test::WhenModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("バージョン情報"));
    if (QWidget* f = w->focusWidget()) focus = f->objectName();
    QTest::keyClick(w, Qt::Key_Return);
  });
  VersionDialog::About1Click(nullptr);
  EXPECT_EQ(focus, QStringLiteral("BitBtn1"));
  EXPECT_TRUE(opened.empty());
}

// The two title lines show whole, never cut at the right: a font that the
// system puts in for the one asked for may run wider, and the title is then
// set smaller. Each family is tried on its own (a missing one falls back to
// whatever the system has); the test also runs at a device pixel ratio of 2.
class VersionTitleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(VersionTitleTest, TitlesShowWhole) {
  VersionDialog dialog;
  const auto titles = {dialog.findChild<QLabel*>(QStringLiteral("Label1")),
                       dialog.findChild<QLabel*>(QStringLiteral("Label7"))};
  for (QLabel* title : titles) {
    ASSERT_TRUE(title);
    QFont font = title->font();
    if (*GetParam()) font.setFamilies({QString::fromUtf8(GetParam())});
    title->setFont(font);
  }
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (QLabel* title : titles) {
    const QFontMetrics metrics(title->font(), title);
    const QRect room = title->contentsRect();
    const QString text = title->text();
    EXPECT_LE(metrics.horizontalAdvance(text), room.width()) << text.toStdString();
    EXPECT_LE(metrics.boundingRect(text).right() + 1, room.width()) << text.toStdString();
    EXPECT_LE(metrics.height(), room.height()) << text.toStdString();
    EXPECT_GE(title->font().pixelSize(), 12) << text.toStdString();  // still a title
    // All on one line: a wrapped second line would be cut off below.
    EXPECT_FALSE(title->wordWrap()) << text.toStdString();
  }
}

// "": the program's own choice (ＭＳ Ｐゴシック and the Japanese gothics after it).
INSTANTIATE_TEST_SUITE_P(Fonts, VersionTitleTest,
                         ::testing::Values("", "IPAPGothic", "IPAGothic", "DejaVu Sans", "Noto Sans CJK JP"),
                         [](const auto& info) {
                           std::string name = *info.param ? info.param : "ProgramsOwn";
                           std::erase(name, ' ');
                           return name;
                         });

TEST(LinkOpener, OnlyWebAndMailLinksOpen) {
  std::vector<QUrl> opened;
  SetUrlHandler([&](const QUrl& url) { opened.push_back(url); });
  const struct {
    const char* link;
    bool opens;
  } cases[] = {
      {"https://kanaroll.example.com/index.html", true},
      {"http://kanaroll.example.com/", true},
      {"HTTPS://kanaroll.example.com/", true},
      {"mailto:kanaroll@example.com", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://kanaroll.example.com/", false},
      {"http://", false},
      {"mailto:", false},
      {"kanaroll.example.com/index.html", false},
      {"", false},
      {"smb://host/share", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_EQ(OpenLink(QString::fromLatin1(c.link)), c.opens) << c.link;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.link;
  }
  SetUrlHandler({});
}

}  // namespace
}  // namespace kr::ui
