// Opening a document by dropping it on the main window: what a file manager
// drags (a list of file URLs) is taken, anything else is refused at the
// drag's entry, and the open is the Open command without its dialog.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include "tests/ui/MainWindowFixture.h"

namespace kr::ui::test {
namespace {

using Kind = Prompts::Shown::Kind;

class MainWindowDropTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    good = WriteFile("good.kr", Document({"120", "110"}, "pedigree\t480\tnotes"));
    other = WriteFile("other.kr", Document({"7"}));
  }

  static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
  }
  QUrl FileUrl(const std::string& path) const { return QUrl::fromLocalFile(QFile::decodeName(path.c_str())); }

  // Sends the drag's entry to `target` (the window, or a widget on it);
  // returns whether it was accepted, with the action taken.
  bool Enter(QWidget* target, const QMimeData& data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
             Qt::DropAction* action = nullptr) {
    QDragEnterEvent enter(target->rect().center(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (action) *action = enter.dropAction();
    return enter.isAccepted();
  }
  // Drags `data` onto the window (or a widget on it) and drops it there, as
  // a file manager does; returns whether the drop was taken. The drop goes
  // where the drag's entry was accepted; the open runs once it is over.
  bool Drop(const QMimeData& data, QWidget* over = nullptr) {
    QWidget* target = over ? over : window.get();
    if (!Enter(target, data)) return false;
    QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction | Qt::MoveAction, &data,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
  }

  std::string good, other;
};

TEST_F(MainWindowDropTest, ADroppedFileOpensWithoutADialog) {
  Start();
  const auto data = Urls({FileUrl(good)});
  Qt::DropAction action = Qt::IgnoreAction;
  ASSERT_TRUE(Enter(window.get(), *data, Qt::CopyAction | Qt::MoveAction, &action));
  // Never a move: the file manager must leave the file where it is.
  EXPECT_EQ(action, Qt::CopyAction);
  ASSERT_TRUE(Drop(*data));
  EXPECT_TRUE(Shown(Kind::OpenDialog).isEmpty());
  EXPECT_EQ(Sheet().FileName(), good);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  good.kr"));
  EXPECT_EQ(Cell(1, ItemKind::Price)->text(), QStringLiteral("110"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("115"));
  EXPECT_EQ(Sheet().CommonPart(), "pedigree\t480\tnotes");
  EXPECT_FALSE(Modified());
  ASSERT_FALSE(window->recentFileActions().isEmpty());
  EXPECT_EQ(window->recentFileActions().first()->text(), QString::fromStdString(good));
}

TEST_F(MainWindowDropTest, OfSeveralFilesTheFirstOpens) {
  Start();
  ASSERT_TRUE(Drop(*Urls({FileUrl(other), FileUrl(good)})));
  EXPECT_EQ(Sheet().FileName(), other);
  EXPECT_EQ(window->recentFileActions().size(), 1);
}

TEST_F(MainWindowDropTest, ADropOverACellOpensTheFileAndLeavesTheCellAlone) {
  Start();
  // A file manager's drag carries the path as text too, which a line edit
  // would otherwise take.
  auto data = Urls({FileUrl(good)});
  data->setText(QString::fromStdString(good));
  CellEditor* cell = Cell(30, ItemKind::Debut);
  ASSERT_TRUE(Drop(*data, cell));
  EXPECT_EQ(Sheet().FileName(), good);
  EXPECT_TRUE(cell->text().isEmpty());
  // Plain text dropped on a cell goes into that cell.
  QMimeData text;
  text.setText(QStringLiteral("12"));
  EXPECT_TRUE(Enter(cell, text));
}

TEST_F(MainWindowDropTest, WhatIsNotALocalFileIsRefusedAtTheEntry) {
  Start();
  struct Case {
    const char* what;
    std::unique_ptr<QMimeData> data;
    Qt::DropActions actions;
  };
  Case cases[] = {
      {"a web address", Urls({QUrl(QStringLiteral("https://example.com/good.kr"))}), Qt::CopyAction},
      {"no addresses", Urls({}), Qt::CopyAction},
      {"a folder", Urls({QUrl::fromLocalFile(dir.path())}), Qt::CopyAction},
      {"a move only", Urls({FileUrl(good)}), Qt::MoveAction},
      {"text", std::make_unique<QMimeData>(), Qt::CopyAction},
  };
  cases[4].data->setText(QString::fromStdString(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Enter(window.get(), *c.data, c.actions));
  }
  EXPECT_TRUE(Sheet().FileName().empty());
  EXPECT_TRUE(Prompts::shown().isEmpty());
}

struct DropAnswerCase {
  const char* name;
  Answer answer;
  bool opened;
};

class DropAnswerTest : public MainWindowDropTest, public ::testing::WithParamInterface<DropAnswerCase> {};

TEST_P(DropAnswerTest, UnsavedChangesAreAskedAboutFirst) {
  const DropAnswerCase& c = GetParam();
  Start();
  window->fileCommands().SetOpenFileName(other);
  window->fileCommands().Open(Sender::MainWindow);
  TypeText(Cell(5, ItemKind::Price), QStringLiteral("77"));
  ASSERT_TRUE(Modified());
  const Bytes before = ReadFile(QString::fromStdString(other));

  Prompts::setNextAnswer(c.answer);
  ASSERT_TRUE(Drop(*Urls({FileUrl(good)})));
  const auto questions = Shown(Kind::Question);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0].text, QStringLiteral("内容が変更されてますけど、\n保存します？"));
  EXPECT_EQ(Sheet().FileName(), c.opened ? good : other);
  EXPECT_EQ(Modified(), !c.opened);
  // はい saved the edit into the earlier document first.
  EXPECT_EQ(ReadFile(QString::fromStdString(other)) != before, c.answer == Answer::Yes);
  EXPECT_TRUE(Shown(Kind::OpenDialog).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, DropAnswerTest,
                         ::testing::Values(DropAnswerCase{"Yes", Answer::Yes, true},
                                           DropAnswerCase{"No", Answer::No, true},
                                           DropAnswerCase{"Cancel", Answer::Cancel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowDropTest, ADroppedFileThatCannotBeReadGivesTheOpenCommandsMessage) {
  Start();
  const std::string missing = StdPath(QStringLiteral("gone.kr"));
  ASSERT_TRUE(Drop(*Urls({FileUrl(missing)})));
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_EQ(Errors()[0], QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(QString::fromStdString(missing)));
  EXPECT_TRUE(Sheet().FileName().empty());
}

}  // namespace
}  // namespace kr::ui::test
