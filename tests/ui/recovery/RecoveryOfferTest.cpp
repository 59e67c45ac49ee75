// At start the copies of windows that ended are offered, and copies of
// running windows, of other users and links in the folder are not.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "tests/ui/recovery/RecoveryFixture.h"
#include "ui/platform/ProcessLock.h"

namespace kr::ui::test {
namespace {

// --- offering copies at start ------------------------------------------------------

TEST_F(RecoveryTest, YesPutsTheCopyIntoTheSheetUnderItsPath) {
  const std::string path = StdPath(QStringLiteral("horse.kr"));
  const QString orphan = PlantCopy("dead", path, Document({"120", "", "99"}, "pedigree\t480\tnotes"));
  WriteBytes(QDir(folder).filePath(QStringLiteral("dead.lock")), "");  // left by a killed window
  Prompts::setNextAnswer(Answer::Yes);
  Start();

  EXPECT_EQ(Questions(), QStringList{QStringLiteral("確認(Kanaroll)|保存されていない内容が残ってます。\n%1\n"
                                                    "最後の変更: %2\n復元します？")
                                         .arg(QString::fromStdString(path), TimeText(kPlantedTime))});
  EXPECT_EQ(Cell(0, ItemKind::Price)->text(), QStringLiteral("120"));
  EXPECT_EQ(Cell(2, ItemKind::Price)->text(), QStringLiteral("99"));
  EXPECT_EQ(Sheet().CommonPart(), "pedigree\t480\tnotes");
  EXPECT_EQ(Sheet().FileName(), path);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  horse.kr"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("109"));
  EXPECT_TRUE(Modified());
  // The copy now lives on as this window's own; the orphan and its lock are gone.
  EXPECT_FALSE(QFile::exists(orphan));
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("dead.lock"))));
  ASSERT_TRUE(OwnCopy().has_value());
  EXPECT_EQ(OwnCopy()->document, Document({"120", "", "99"}, "pedigree\t480\tnotes"));
  EXPECT_TRUE(OldCopies().isEmpty());
}

TEST_F(RecoveryTest, ACopyOfAnUnsavedDocumentIsNamedUntitled) {
  PlantCopy("dead", "", Document({"5"}), 60);
  Prompts::setNextAnswer(Answer::Yes);
  Start();
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_TRUE(Questions()[0].contains(QStringLiteral("\n無題\n最後の変更: ") + TimeText(kPlantedTime + 60000)));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll"));
  EXPECT_EQ(Sheet().FileName(), "");
  EXPECT_TRUE(Modified());
}

TEST_F(RecoveryTest, NoMovesTheCopyAsideAndCancelLeavesIt) {
  const QString first = PlantCopy("first", "", Document({"1"}), 1);
  const QString second = PlantCopy("second", "", Document({"2"}), 2);
  Prompts::setNextAnswer(Answer::No);      // the newer one, "second", comes first
  Prompts::setNextAnswer(Answer::Cancel);  // then "first"
  Start();
  ASSERT_EQ(Questions().size(), 2);
  EXPECT_TRUE(Questions()[0].contains(TimeText(kPlantedTime + 2000)));
  EXPECT_FALSE(Modified());
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "");
  EXPECT_FALSE(QFile::exists(second));
  ASSERT_EQ(OldCopies().size(), 1);
  EXPECT_TRUE(OldCopies()[0].endsWith(QStringLiteral("-second.recovery")));
  EXPECT_EQ(ReadFile(folder + QStringLiteral("/old/") + OldCopies()[0]),
            EncodeRecoveryCopy(RecoveryCopy{"", kPlantedTime + 2000, Document({"2"})}));
  EXPECT_TRUE(QFile::exists(first));  // offered again at the next start
}

TEST_F(RecoveryTest, AfterOneIsRestoredTheOthersWaitForTheNextStart) {
  const QString first = PlantCopy("first", "", Document({"1"}), 1);
  const QString second = PlantCopy("second", "", Document({"2"}), 2);
  Prompts::setNextAnswer(Answer::Yes);
  Start();
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "2");
  EXPECT_FALSE(QFile::exists(second));
  EXPECT_TRUE(QFile::exists(first));
}

TEST_F(RecoveryTest, MovingAsideKeepsTheTenNewest) {
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/old")));
  for (int i = 0; i < 10; ++i)
    WriteBytes(folder + QStringLiteral("/old/2020010%1-000000-000-w%1.recovery").arg(i), "x");
  WriteBytes(folder + QStringLiteral("/old/notes.txt"), "mine");
  PlantCopy("dead", "", Document({"1"}));
  Prompts::setNextAnswer(Answer::No);
  Start();
  const QStringList old = OldCopies();
  ASSERT_EQ(old.size(), 11);
  EXPECT_FALSE(old.contains(QStringLiteral("20200100-000000-000-w0.recovery")));
  EXPECT_TRUE(old.contains(QStringLiteral("20200101-000000-000-w1.recovery")));
  EXPECT_TRUE(old.contains(QStringLiteral("notes.txt")));
  EXPECT_TRUE(old.filter(QStringLiteral("-dead.recovery")).size() == 1);
}

TEST_F(RecoveryTest, DamagedCopiesAreMovedAsideWithOneMessage) {
  PlantCopy("good", "", Document({"3"}));
  const QString cut = PlantCopy("cut", "", Document({"1"}));
  QFile::resize(cut, QFileInfo(cut).size() - 1);
  WriteBytes(QDir(folder).filePath(QStringLiteral("junk.recovery")), "not a copy at all");
  // Intact, but no result document inside.
  PlantCopy("nodoc", "", "just some text\n");
  Prompts::setNextAnswer(Answer::Yes);
  Start();

  EXPECT_EQ(Errors(), QStringList{QStringLiteral("壊れていて読めない復元用ファイルを '%1' に移しました.")
                                      .arg(folder + QStringLiteral("/old"))});
  EXPECT_EQ(OldCopies().size(), 3);
  // Start-up went on: the intact copy was offered and restored.
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "3");
}

TEST_F(RecoveryTest, ACopyWhoseLockARunningWindowHoldsIsNotOffered) {
  const QString live = PlantCopy("live", "", Document({"1"}));
  ProcessLock held(QDir(folder).filePath(QStringLiteral("live.lock")));
  ASSERT_TRUE(held.tryLock());
  Start();
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_TRUE(QFile::exists(live));
  EXPECT_TRUE(OldCopies().isEmpty());
}

TEST_F(RecoveryTest, StaleLocksGoAndHeldOnesStay) {
  const QString stale = QDir(folder).filePath(QStringLiteral("crashed.lock"));
  WriteBytes(stale, "");  // a window killed with nothing unsaved
  const QString live = QDir(folder).filePath(QStringLiteral("running.lock"));
  ProcessLock held(live);
  ASSERT_TRUE(held.tryLock());
  const QString waiting = QDir(folder).filePath(QStringLiteral("waiting.lock"));
  WriteBytes(waiting, "");  // beside a copy that is left for the next start
  PlantCopy("waiting", "", Document({"1"}));
  Prompts::setNextAnswer(Answer::Cancel);
  Start();
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_TRUE(QFile::exists(live));
  EXPECT_TRUE(QFile::exists(waiting));
  EXPECT_TRUE(QFile::exists(Writer().lockPath()));
}

TEST_F(RecoveryTest, ASecondWindowNeverTakesTheFirstOnesCopy) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  ASSERT_TRUE(WaitForCopies(1));

  MemoryPreferences otherPreferences;
  MainWindow second(otherPreferences);
  second.keepRecoveryCopies(folder);
  second.FormCreate(std::nullopt);
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_TRUE(QFile::exists(Writer().copyPath()));
  EXPECT_NE(second.recoveryWriter()->id(), Writer().id());
}

// The copy is offered first; the command line's document opens once the
// window shows the restored sheet, so the question about saving the
// restored changes has that sheet in view behind it.
TEST_F(RecoveryTest, TheCopyIsOfferedBeforeTheCommandLineOpens) {
  PlantCopy("dead", "", Document({"1"}));
  const std::string good = WriteFile("good.kr", Document({"120"}));
  Prompts::setNextAnswer(Answer::Yes);  // restore
  bool asked = false, windowShown = false;
  QString sheetBehind, text;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    asked = true;
    text = box->text();
    windowShown = window->isVisible();
    sheetBehind = View()->text(0, ItemKind::Price);
    box->button(QMessageBox::No)->click();
  });
  window->FormCreate(good);
  EXPECT_FALSE(asked) << "asked before the window was shown";
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "1");
  window->show();
  QTRY_VERIFY_WITH_TIMEOUT(asked, 5000);
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(sheetBehind, QStringLiteral("1"));
  const QStringList questions = Questions();
  ASSERT_EQ(questions.size(), 2);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("復元します？")));
  EXPECT_EQ(questions[1], QStringLiteral("確認(Kanaroll)|内容が変更されてますけど、\n保存します？"));
  EXPECT_EQ(text, QStringLiteral("内容が変更されてますけど、\n保存します？"));
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "120");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  good.kr"));
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(QFile::exists(Writer().copyPath()));
}

// Without a restored sheet there is nothing to ask about: the document is
// open before the window first shows, as at every start.
TEST_F(RecoveryTest, WithNothingRestoredTheCommandLineOpensBeforeTheWindowShows) {
  PlantCopy("dead", "", Document({"1"}));
  const std::string good = WriteFile("good.kr", Document({"120"}));
  Prompts::setNextAnswer(Answer::Cancel);  // the copy waits for the next start
  window->FormCreate(good);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "120");
  EXPECT_EQ(Questions().size(), 1);
}

}  // namespace
}  // namespace kr::ui::test
