// The main window's file commands: Open, Save, Save As and the close query
// with each answer of the question, the command-line open, the caption, the
// recent-files menu, and real dialogs driven once.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include "platform/PathRules.h"
#include "settings/PreferenceStore.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/Cp932.h"
#include "ui/recovery/RecoveryWriter.h"

namespace kr::ui::test {
namespace {

using Kind = Prompts::Shown::Kind;

class MainWindowFilesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    good = WriteFile("good.kr", Document({"120", "110", "109"}, "pedigree\t480\tnotes"));
    other = WriteFile("other.kr", Document({"7"}));
    plain = WriteFile("plain.txt", "not a result file\n");
  }
  // An edited sheet saved before as other.kr.
  void EditOther() {
    window->fileCommands().SetOpenFileName(other);
    window->fileCommands().Open(Sender::MainWindow);
    TypeText(Cell(5, ItemKind::Price), QStringLiteral("77"));
    ASSERT_TRUE(Modified());
  }
  void Trigger(const char* action) { window->menuAction(QLatin1String(action))->trigger(); }
  QStringList RecentCaptions() const {
    QStringList out;
    for (QAction* a : window->recentFileActions()) out << a->text();
    return out;
  }

  std::string good, other, plain;
};

TEST_F(MainWindowFilesTest, OpenFillsTheCellsAndShowsTheNameInTheCaption) {
  Start();
  Prompts::setNextFileName(QString::fromStdString(good));
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);

  const auto dialogs = Shown(Kind::OpenDialog);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].caption, QStringLiteral("開く"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  good.kr"));
  EXPECT_EQ(Cell(0, ItemKind::Price)->text(), QStringLiteral("120"));
  EXPECT_EQ(Cell(2, ItemKind::Price)->text(), QStringLiteral("109"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("113"));
  EXPECT_EQ(Sheet().CommonPart(), "pedigree\t480\tnotes");
  EXPECT_EQ(Sheet().FileName(), good);
  EXPECT_FALSE(Modified());
  EXPECT_EQ(RecentCaptions(), QStringList{QString::fromStdString(good)});
  // With highlighting on (the first-start settings), the best two are painted.
  EXPECT_TRUE(window->settings().ExecuteHighlight);
  EXPECT_NE(View()->cellPalette(0, ItemKind::Price).color(QPalette::Base),
            window->palette().color(QPalette::Base));
  EXPECT_EQ(View()->cellPalette(2, ItemKind::Price).color(QPalette::Base),
            window->palette().color(QPalette::Base));
}

struct AnswerCase {
  const char* name;
  Answer answer;
  bool saved;         // other.kr rewritten with the edit
  bool opened;        // good.kr open afterwards
};

class OpenAnswerTest : public MainWindowFilesTest,
                       public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OpenAnswerTest, QuestionBeforeOpen) {
  const AnswerCase& c = GetParam();
  Start();
  EditOther();
  const Bytes before = ReadFile(QString::fromStdString(other));
  Prompts::setNextAnswer(c.answer);
  if (c.answer != Answer::Cancel) Prompts::setNextFileName(QString::fromStdString(good));
  Trigger("Open1");

  const auto questions = Shown(Kind::Question);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0].caption, QStringLiteral("確認(Kanaroll)"));
  EXPECT_EQ(questions[0].text, QStringLiteral("内容が変更されてますけど、\n保存します？"));
  const Bytes after = ReadFile(QString::fromStdString(other));
  if (c.saved) {
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("\t\t\t\n77\t\t\t\n"), Bytes::npos);
  } else {
    EXPECT_EQ(after, before);
  }
  EXPECT_EQ(Sheet().FileName(), c.opened ? good : other);
  EXPECT_EQ(Modified(), !c.opened);
  EXPECT_EQ(Cell(5, ItemKind::Price)->text(), c.opened ? QString() : QStringLiteral("77"));
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenAnswerTest,
                         ::testing::Values(AnswerCase{"Yes", Answer::Yes, true, true},
                                           AnswerCase{"No", Answer::No, false, true},
                                           AnswerCase{"Cancel", Answer::Cancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class CloseAnswerTest : public MainWindowFilesTest,
                        public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CloseAnswerTest, QuestionBeforeClose) {
  const AnswerCase& c = GetParam();
  Start();
  EditOther();
  const Bytes before = ReadFile(QString::fromStdString(other));
  Prompts::setNextAnswer(c.answer);
  Trigger("Exit1");
  const bool closes = c.answer != Answer::Cancel;
  EXPECT_EQ(window->isVisible(), !closes);
  EXPECT_EQ(Shown(Kind::Question).size(), 1);
  EXPECT_EQ(ReadFile(QString::fromStdString(other)) != before, c.saved);
  EXPECT_EQ(Modified(), !c.saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseAnswerTest,
                         ::testing::Values(AnswerCase{"Yes", Answer::Yes, true, false},
                                           AnswerCase{"No", Answer::No, false, false},
                                           AnswerCase{"Cancel", Answer::Cancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowFilesTest, CloseWithoutChangesAsksNothingAndAFailedSaveKeepsTheWindow) {
  Start();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(Shown(Kind::Question).isEmpty());

  window->show();
  EditOther();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(other)));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other.kr")));  // the target is now a folder
  Prompts::setNextAnswer(Answer::Yes);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(QString::fromStdString(other))});
  EXPECT_TRUE(Modified());
}

TEST_F(MainWindowFilesTest, YesThenACancelledSaveAsKeepsTheWindowAndTheWork) {
  Start();
  TypeText(Cell(3, ItemKind::Price), QStringLiteral("42"));
  ASSERT_TRUE(Modified());

  // Closing: Yes, then the Save As dialog of the never-saved sheet cancelled.
  Prompts::setNextAnswer(Answer::Yes);
  Prompts::setNextFileName(std::nullopt);
  Trigger("Exit1");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Shown(Kind::SaveDialog).size(), 1);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Cell(3, ItemKind::Price)->text(), QStringLiteral("42"));

  // Opening: the same answers stop before the open dialog.
  Prompts::setNextAnswer(Answer::Yes);
  Prompts::setNextFileName(std::nullopt);
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(Shown(Kind::OpenDialog).isEmpty());
  EXPECT_EQ(Shown(Kind::SaveDialog).size(), 2);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll"));
  EXPECT_TRUE(Modified());

  // No, then the open dialog cancelled: still modified, so closing asks.
  Prompts::setNextAnswer(Answer::No);
  Prompts::setNextFileName(std::nullopt);
  Trigger("Open1");
  EXPECT_TRUE(Modified());
  Prompts::setNextAnswer(Answer::No);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(Shown(Kind::Question).size(), 4);
}

TEST_F(MainWindowFilesTest, SessionEndRunsTheCloseQuery) {
  Start();
  EditOther();
  Prompts::setNextAnswer(Answer::Cancel);
  EXPECT_FALSE(window->approveSessionEnd());
  Prompts::setNextAnswer(Answer::No);
  EXPECT_TRUE(window->approveSessionEnd());
  // The window then closes without asking again.
  EXPECT_TRUE(window->close());
  EXPECT_EQ(Shown(Kind::Question).size(), 2);
}

// Another program may cancel a session end after Kanaroll approved it: the
// window runs on, and whatever changes then is asked about again, the
// common part included, and keeps its recovery copy until the answer.
TEST_F(MainWindowFilesTest, ChangesAfterAnApprovedSessionEndAskAgain) {
  window->keepRecoveryCopies(PathOf(QStringLiteral("recovery")));
  Start();
  EditOther();
  Prompts::setNextAnswer(Answer::No);
  ASSERT_TRUE(window->approveSessionEnd());

  WhenModal([](QWidget* dialog) {
    QTest::keyClicks(dialog->focusWidget(), QStringLiteral("after"));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  window->btnNacro();
  ASSERT_TRUE(window->recoveryWriter()->writeNow());

  Prompts::setNextAnswer(Answer::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(Shown(Kind::Question).size(), 2);
  EXPECT_TRUE(QFile::exists(window->recoveryWriter()->copyPath()));
  Prompts::setNextAnswer(Answer::No);
  EXPECT_TRUE(window->close());
}

TEST_F(MainWindowFilesTest, CommandLineOpensBeforeTheWindowIsShown) {
  window->FormCreate(good);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(Prompts::shown().isEmpty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  good.kr"));
  EXPECT_EQ(Cell(1, ItemKind::Price)->text(), QStringLiteral("110"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("113"));
  EXPECT_FALSE(Modified());
}

TEST_F(MainWindowFilesTest, CommandLineWithAMissingFileOrANonResultFileOpensAnEmptySheet) {
  const std::string missing = StdPath("missing.kr");
  window->FormCreate(missing);
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(QString::fromStdString(missing))});
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll"));
  EXPECT_TRUE(window->recentFileActions().isEmpty());

  Prompts::reset();
  Prompts::setRecording(true);
  auto second = std::make_unique<MainWindow>(preferences);
  second->FormCreate(plain);
  const auto notices = Shown(Kind::Notice);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, QStringLiteral("名前替えデータではありません"));
  EXPECT_EQ(second->windowTitle(), QStringLiteral("Kanaroll"));
  EXPECT_TRUE(second->sheetView()->text(0, ItemKind::Price).isEmpty());
  ASSERT_EQ(second->recentFileActions().size(), 1);
  EXPECT_EQ(second->recentFileActions()[0]->text(), QString::fromStdString(plain));
  second->show();
  EXPECT_TRUE(second->isVisible());
}

TEST_F(MainWindowFilesTest, ANonResultFileLeavesTheEarlierDocumentInPlace) {
  Start();
  EditOther();
  Prompts::setNextAnswer(Answer::No);
  Prompts::setNextFileName(QString::fromStdString(plain));
  Trigger("Open1");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  other.kr"));
  EXPECT_EQ(RecentCaptions().value(0), QString::fromStdString(plain));
  EXPECT_TRUE(Modified());
  Trigger("Save1");
  EXPECT_NE(ReadFile(QString::fromStdString(other)).find("77"), Bytes::npos);
  EXPECT_FALSE(Modified());
}

TEST_F(MainWindowFilesTest, SaveOfANewSheetAsksForANameAndSavesUnderIt) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  Prompts::setNextFileName(std::nullopt);
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  auto dialogs = Shown(Kind::SaveDialog);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].caption, QStringLiteral("名前を付けて保存"));
  EXPECT_TRUE(dialogs[0].text.isEmpty());
  EXPECT_TRUE(Modified());

  Prompts::setNextFileName(PathOf(QStringLiteral("new.kr")));
  Trigger("SaveAs1");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  new.kr"));
  EXPECT_EQ(ReadFile(PathOf(QStringLiteral("new.kr"))), DocumentText(Sheet()));
  EXPECT_FALSE(Modified());
  // The name as the system writes it (with '\' on Windows).
  const QString saved = QString::fromStdString(StdPath(QStringLiteral("new.kr")));
  EXPECT_EQ(RecentCaptions().value(0), saved);

  // Save As presets the current name.
  Prompts::setNextFileName(std::nullopt);
  Trigger("SaveAs1");
  EXPECT_EQ(Shown(Kind::SaveDialog).last().text, saved);
}

TEST_F(MainWindowFilesTest, RecentMenuKeepsTheLastFiveOpenedNewestFirst) {
  Start();
  QStringList paths;
  for (int i = 0; i < 6; ++i) {
    // An ampersand in a path shows as itself, not as an access letter.
    const QString name = QStringLiteral("doc%1%2.kr").arg(i).arg(i == 5 ? "&x" : "");
    paths << QString::fromStdString(WriteFile(name, Document({"1"})));
    Prompts::setNextFileName(paths.last());
    Trigger("Open1");
  }
  QStringList expected;
  for (int i = 5; i >= 1; --i) expected << QString(paths[i]).replace("&", "&&");
  EXPECT_EQ(RecentCaptions(), expected);
  EXPECT_EQ(window->recentFileActions()[0]->data().toByteArray(),
            QByteArray::fromStdString(paths[5].toStdString()));

  // Clicking an entry opens it without a dialog and moves it to the top.
  window->recentFileActions()[2]->trigger();
  EXPECT_EQ(Shown(Kind::OpenDialog).size(), 6);
  EXPECT_EQ(Sheet().FileName(), paths[3].toStdString());
  EXPECT_EQ(RecentCaptions().value(0), paths[3]);
  EXPECT_EQ(RecentCaptions().value(1), QString(paths[5]).replace("&", "&&"));

  // An entry whose file is gone reports the error and stays in its place.
  ASSERT_TRUE(QFile::remove(paths[4]));
  window->recentFileActions()[2]->trigger();
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(paths[4])});
  EXPECT_EQ(RecentCaptions().value(2), paths[4]);
  EXPECT_EQ(Sheet().FileName(), paths[3].toStdString());

  // The ampersand entry opens the exact path.
  window->recentFileActions()[1]->trigger();
  EXPECT_EQ(Sheet().FileName(), paths[5].toStdString());
}

// A long path (over 300 bytes, folders in Japanese) is shortened in its
// middle in the menu, which then keeps its short-cuts on the screen; the
// whole path is the entry's tip, and the entry opens that very path.
TEST_F(MainWindowFilesTest, ALongRecentPathIsShortenedInItsMiddle) {
  Start();
  QString folder;
  for (int i = 0; i < 8; ++i) folder += QStringLiteral("とても長いフォルダの名前%1/").arg(i);
  ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
  const QString path = QString::fromStdString(WriteFile(folder + QStringLiteral("馬の名前の記録.kr"), Document({"1"})));
  ASSERT_GE(path.toUtf8().size(), 300);
  const QString near = QString::fromStdString(WriteFile(QStringLiteral("near.kr"), Document({"2"})));
  for (const QString& open : {path, near}) {
    Prompts::setNextFileName(open);
    Trigger("Open1");
  }
  const QList<QAction*> entries = window->recentFileActions();
  ASSERT_EQ(entries.size(), 2);
  QAction* far = entries[1];
  EXPECT_LT(far->text().size(), path.size());
  EXPECT_TRUE(far->text().contains(QChar(0x2026))) << far->text().toStdString();
  // The path as the system writes it (on Windows with backslashes).
  EXPECT_TRUE(far->text().endsWith(QDir::toNativeSeparators(QStringLiteral("/馬の名前の記録.kr"))))
      << far->text().toStdString();
  EXPECT_TRUE(path.startsWith(far->text().section(QChar(0x2026), 0, 0))) << far->text().toStdString();
  EXPECT_TRUE(path.endsWith(far->text().section(QChar(0x2026), 1))) << far->text().toStdString();
  EXPECT_EQ(far->toolTip(), path);
  EXPECT_EQ(far->statusTip(), path);
  // A short path stays whole.
  EXPECT_EQ(entries[0]->text(), near);
  // The menu fits well within the screen, short-cuts and all.
  QMenu* file = window->menuAction(QStringLiteral("File1"))->menu();
  EXPECT_TRUE(file->toolTipsVisible());
  EXPECT_LT(file->sizeHint().width(), window->screen()->availableGeometry().width() / 2);
  far->trigger();
  EXPECT_EQ(Sheet().FileName(), path.toStdString());
}

// The list is stored as soon as it changes, so a crash later loses none of
// the documents opened in this run.
TEST_F(MainWindowFilesTest, StartReadsTheRecentFilesAndSettingsAndAnOpenStoresTheList) {
  {
    PreferenceStore store(preferences);
    ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
    store.StoreText("Recent0", good);
    store.StoreText("Recent2", other);
  }
  Start();
  EXPECT_EQ(RecentCaptions(),
            (QStringList{QString::fromStdString(good), QString::fromStdString(other)}));
  // First-start settings: highlighting on, Skip.Done on.
  EXPECT_TRUE(window->settings().ExecuteHighlight);
  EXPECT_TRUE(window->settings().Skip.Done);

  Prompts::setNextFileName(QString::fromStdString(plain));
  Trigger("Open1");
  PreferenceStore store(preferences);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", false));
  EXPECT_EQ(store.LoadText("Recent0"), plain);
  EXPECT_EQ(store.LoadText("Recent1"), good);
  EXPECT_EQ(store.LoadText("Recent2"), other);
}

TEST_F(MainWindowFilesTest, AFailedSettingsReadSkipsTheRestOfTheStartButTheWindowWorks) {
  {
    PreferenceStore store(preferences);
    ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR\\highlight", true));
    store.StoreText("ExecuteHighlight", "yes");  // a text where a number belongs
  }
  window->FormCreate(good);
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].contains(QStringLiteral("ExecuteHighlight")));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll"));  // the open was skipped
  window->show();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("3"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("3"));
}

TEST_F(MainWindowFilesTest, CaptionShowsAWindowTitleMarkLiterally) {
  if (kNativePathStyle == PathStyle::Windows)
    GTEST_SKIP() << "'*' cannot be part of a Windows file name";
  Start();
  const std::string path = WriteFile(QStringLiteral("a[*].kr"), Document({"1"}));
  Prompts::setNextFileName(QString::fromStdString(path));
  Trigger("Open1");
  EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Kanaroll  a[*].kr"));
}

// --- the real dialogs, once each -------------------------------------------

TEST_F(MainWindowFilesTest, RealQuestionBoxAnswersNo) {
  Start();
  EditOther();
  QString caption, text;
  bool yesIsDefault = false;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_TRUE(window->close());
  EXPECT_EQ(caption, QStringLiteral("確認(Kanaroll)"));
  EXPECT_EQ(text, QStringLiteral("内容が変更されてますけど、\n保存します？"));
  EXPECT_TRUE(yesIsDefault);
  EXPECT_EQ(ReadFile(QString::fromStdString(other)), Document({"7"}));
}

TEST_F(MainWindowFilesTest, RealOpenDialogOpensTheChosenFile) {
  Start();
  QString title;
  QStringList filters;
  QString suffix;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    dialog->selectFile(QString::fromStdString(good));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name
  });
  Trigger("Open1");
  EXPECT_EQ(title, QStringLiteral("開く"));
  EXPECT_EQ(filters, (QStringList{QStringLiteral("名前替えファイル(*.kr)"),
                                  QStringLiteral("すべてのファイル(*.*)")}));
  EXPECT_EQ(suffix, QStringLiteral("kr"));
  EXPECT_EQ(Sheet().FileName(), good);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  good.kr"));
}

// Save As onto another existing document: the dialog's own question, in
// Japanese, comes before anything is written. No keeps the other file as it
// was and the dialog open; Yes replaces it. Save never asks.
TEST_F(MainWindowFilesTest, RealSaveAsAsksBeforeReplacingAnExistingFile) {
  Start();
  window->fileCommands().SetOpenFileName(good);
  window->fileCommands().Open(Sender::MainWindow);
  TypeText(Cell(5, ItemKind::Price), QStringLiteral("77"));
  const QString target = QString::fromStdString(other);
  const Bytes before = ReadFile(target);

  struct Seen {
    QString title, text;
    QStringList buttons;
    Bytes targetWhileAsked;
    bool dialogOpenAfterwards = false;
  };
  // Types "other" into the real dialog's name field, presses Enter and
  // answers the question with `answer`; a dialog still open after a No is
  // cancelled.
  const auto saveAsOther = [&](QMessageBox::StandardButton answer) {
    Seen seen;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      // The dialog lists the folder once it has read it, and then selects
      // the preset name, which goes into the name field unless the player
      // is typing there.
      auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
      const bool listed = list && QTest::qWaitFor([list] {  // good.kr and other.kr
        return list->model()->rowCount(list->rootIndex()) >= 2;
      }, 5000);
      dialog->activateWindow();
      const bool active = QTest::qWaitForWindowActive(dialog);
      // The list follows what is typed, and the field follows the list
      // while the completer's list has the focus: start from no selection.
      if (list) list->selectionModel()->clearSelection();
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, QStringLiteral("other"));
      const QString typed = name->text();
      if (!listed || !active || (typed != QStringLiteral("other") && typed != QStringLiteral("other.kr"))) {
        ADD_FAILURE() << "listed " << listed << ", active " << active << ", name field "
                      << name->text().toStdString();
        dialog->reject();
        return;
      }
      WhenModal([&](QWidget* question) {
        auto* box = qobject_cast<QMessageBox*>(question);
        ASSERT_NE(box, nullptr) << question->metaObject()->className();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        seen.targetWhileAsked = ReadFile(target);
        box->button(answer)->click();
      });
      QTest::keyClick(name, Qt::Key_Return);
      seen.dialogOpenAfterwards = dialog->isVisible();
      if (dialog->isVisible()) dialog->reject();
    });
    Trigger("SaveAs1");
    return seen;
  };

  const Seen no = saveAsOther(QMessageBox::No);
  EXPECT_EQ(no.title, QStringLiteral("名前を付けて保存"));
  EXPECT_EQ(no.text, QStringLiteral("other.kr は既に存在します。\n置き換えますか?"));
  EXPECT_EQ(no.buttons.size(), 2);
  for (const QString& button : no.buttons)
    EXPECT_TRUE(button.startsWith(QStringLiteral("はい")) || button.startsWith(QStringLiteral("いいえ")))
        << button.toStdString();
  EXPECT_EQ(no.targetWhileAsked, before);
  EXPECT_TRUE(no.dialogOpenAfterwards);
  EXPECT_EQ(ReadFile(target), before);
  EXPECT_EQ(Sheet().FileName(), good);
  EXPECT_TRUE(Modified());

  const Seen yes = saveAsOther(QMessageBox::Yes);
  EXPECT_EQ(yes.targetWhileAsked, before);
  EXPECT_FALSE(yes.dialogOpenAfterwards);
  EXPECT_EQ(ReadFile(target), DocumentText(Sheet()));
  EXPECT_EQ(Sheet().FileName(), other);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  other.kr"));
  EXPECT_FALSE(Modified());

  // Save writes to the document's own file without a question.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TypeText(Cell(6, ItemKind::Price), QStringLiteral("8"));
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(target), DocumentText(Sheet()));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(Shown(Kind::Question).isEmpty());
}

// Boxes shown while the main window is not on the screen yet (at start) or
// without any parent stand in the middle of the screen the window uses, not
// over the hidden window's unsettled place.
struct UnparentedBoxCase {
  const char* name;
  std::function<void(MainWindowFilesTest&)> show;
};

class UnparentedBoxTest : public MainWindowFilesTest,
                          public ::testing::WithParamInterface<UnparentedBoxCase> {
 public:
  MainWindow& Window() { return *window; }
  std::string Missing() const { return StdPath(QStringLiteral("missing.kr")); }
};

TEST_P(UnparentedBoxTest, StandsInTheMiddleOfTheScreen) {
  Prompts::setRecording(false);
  QRect box;
  QString kind;
  WhenModal([&](QWidget* modal) {
    box = modal->frameGeometry();
    kind = QString::fromLatin1(modal->metaObject()->className());
    qobject_cast<QDialog*>(modal)->reject();
  });
  GetParam().show(*this);
  ASSERT_FALSE(box.isEmpty());
  const QPoint middle = window->screen()->availableGeometry().center();
  EXPECT_LE((box.center() - middle).manhattanLength(), 2)
      << kind.toStdString() << " at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
      << ", middle of the screen " << middle.x() << "," << middle.y();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, UnparentedBoxTest,
    ::testing::Values(
        UnparentedBoxCase{"CommandLineErrorBeforeTheWindowShows",
                          [](MainWindowFilesTest& t) {
                            auto& test = static_cast<UnparentedBoxTest&>(t);
                            test.Window().FormCreate(test.Missing());
                          }},
        UnparentedBoxCase{"QuestionOfTheHiddenWindow",
                          [](MainWindowFilesTest& t) {
                            Prompts::question(&static_cast<UnparentedBoxTest&>(t).Window(),
                                              QStringLiteral("確認(Kanaroll)"), QStringLiteral("?"));
                          }},
        UnparentedBoxCase{"InputBoxOfTheHiddenWindow",
                          [](MainWindowFilesTest& t) {
                            Prompts::inputBox(&static_cast<UnparentedBoxTest&>(t).Window(),
                                              QStringLiteral("ア　価格"), QStringLiteral("?"), QString());
                          }},
        UnparentedBoxCase{"NoticeWithoutParent",
                          [](MainWindowFilesTest&) { Prompts::notice(nullptr, QStringLiteral("お知らせ")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the file dialogs start: in the document's folder, and with no
// document yet in the user's Documents folder, never in the folder the
// program happened to be started from.
struct DialogFolderCase {
  const char* name;
  bool opened;                 // good.kr open first
  Qt::Key key;                 // with Ctrl; 0: the 名前を付けて保存 entry
  Prompts::Shown::Kind kind;
};

class DialogFolderTest : public MainWindowFilesTest,
                         public ::testing::WithParamInterface<DialogFolderCase> {
 protected:
  void SetUp() override {
    MainWindowFilesTest::SetUp();
    documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    ASSERT_TRUE(QDir().mkpath(documents));
    working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
  }
  void TearDown() override {
    QDir::setCurrent(working);
    MainWindowFilesTest::TearDown();
  }
  QString Expected() const {
    return GetParam().opened ? QFileInfo(QString::fromStdString(good)).absolutePath() : documents;
  }
  void Ask() {
    Start();
    if (GetParam().opened) {
      window->fileCommands().SetOpenFileName(good);
      window->fileCommands().Open(Sender::MainWindow);
    }
    if (GetParam().key)
      QTest::keyClick(window.get(), GetParam().key, Qt::ControlModifier);
    else
      Trigger("SaveAs1");
  }
  static QString Canonical(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }

  QString documents, working;
};

TEST_P(DialogFolderTest, StartsInTheDocumentsFolderOrTheDocumentsOwn) {
  Prompts::setNextFileName(std::nullopt);
  Ask();
  const auto dialogs = Shown(GetParam().kind);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(Canonical(dialogs[0].folder), Canonical(Expected()));
}

TEST_P(DialogFolderTest, TheRealDialogStartsThere) {
  QString shown;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    shown = dialog->directory().absolutePath();
    dialog->reject();
  });
  Ask();
  EXPECT_EQ(Canonical(shown), Canonical(Expected()));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogFolderTest,
    ::testing::Values(DialogFolderCase{"NewSheetSaveAs", false, Qt::Key(0), Prompts::Shown::SaveDialog},
                      DialogFolderCase{"NewSheetSave", false, Qt::Key_S, Prompts::Shown::SaveDialog},
                      DialogFolderCase{"FirstOpen", false, Qt::Key_O, Prompts::Shown::OpenDialog},
                      DialogFolderCase{"DocumentSaveAs", true, Qt::Key(0), Prompts::Shown::SaveDialog},
                      DialogFolderCase{"DocumentOpen", true, Qt::Key_O, Prompts::Shown::OpenDialog}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kr::ui::test
