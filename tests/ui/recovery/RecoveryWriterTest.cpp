// Recovery copies of the main window: written a while after a change (once
// for a burst of changes), owner-only, gone when the sheet is clean; a copy
// replaces the last one only when all of it is on disk, and a failure is told
// once with its cause.
#include "platform/PathRules.h"
#include "tests/ui/recovery/RecoveryFixture.h"

namespace kr::ui::test {
namespace {

// --- writing the copy ----------------------------------------------------------

TEST_F(RecoveryTest, ABurstOfChangesGivesOneCopyOfTheWholeDocument) {
  Start(WriteFile("horse.kr", Document({"120"}, "pedigree\t480\tnotes")));
  EXPECT_FALSE(QFile::exists(Writer().copyPath()));

  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  Cell(3, ItemKind::Price)->setFocus();
  TypeText(Cell(3, ItemKind::Price), QStringLiteral("9"));
  TypeText(Cell(3, ItemKind::Price), QStringLiteral("8"));
  TypeText(Cell(70, ItemKind::FirstSP), QStringLiteral("ア"));
  EXPECT_EQ(Writer().copiesWritten(), 0);  // nothing is written on a keystroke
  ASSERT_TRUE(WaitForCopies(1));
  EXPECT_EQ(Writer().copiesWritten(), 1);
  EXPECT_FALSE(Writer().writePending());  // and nothing more is due without changes

  const auto copy = OwnCopy();
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->document, DocumentText(Sheet()));
  EXPECT_EQ(copy->documentPath, StdPath(QStringLiteral("horse.kr")));
  EXPECT_GE(copy->lastChange, before);
  EXPECT_LE(copy->lastChange, QDateTime::currentMSecsSinceEpoch());

  // A later change writes the copy again, the new value in it.
  TypeText(Cell(3, ItemKind::Price), QStringLiteral("7"));
  ASSERT_TRUE(WaitForCopies(2));
  ASSERT_TRUE(OwnCopy().has_value());
  EXPECT_EQ(OwnCopy()->document, DocumentText(Sheet()));
  EXPECT_EQ(Sheet().Item(3, ItemKind::Price), "987");
}

TEST_F(RecoveryTest, TheCommonPartAndGuidedAnswersAreKeptToo) {
  Start();
  window->history().edit(0, ItemKind::ST, "5", EditKind::Other);  // as a guided-entry answer does
  // As the common-part dialog does.
  window->document().commonPartDialogShown();
  window->history().editCommonPart("pedigree\tabout 480\tnotes");
  window->document().commonPartDialogClosed();
  ASSERT_TRUE(WaitForCopies(1));
  ASSERT_TRUE(OwnCopy().has_value());
  EXPECT_EQ(OwnCopy()->document, DocumentText(Sheet()));
  EXPECT_EQ(OwnCopy()->documentPath, "");
}

TEST_F(RecoveryTest, OnlyTheUserCanReadTheCopies) {
  if (kNativePathStyle == PathStyle::Windows)
    GTEST_SKIP() << "Windows files have access lists, not permission bits";
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("1"));
  ASSERT_TRUE(WaitForCopies(1));
  constexpr auto kRw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                       QFileDevice::WriteUser;
  EXPECT_EQ(QFile::permissions(Writer().copyPath()), kRw);
  EXPECT_EQ(QFile::permissions(folder), kRw | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Every way the sheet stops being modified takes the copy away; a cancelled
// close keeps it.
struct CleanCase {
  const char* name;
  std::function<void(RecoveryTest&, MainWindow&)> act;
  bool copyStays;
};
void PrintTo(const CleanCase& c, std::ostream* out) { *out << c.name; }

class CopyGoesTest : public RecoveryTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CopyGoesTest, WhenTheSheetIsNoLongerModified) {
  Start(WriteFile("horse.kr", Document({"120"})));
  WriteFile("other.kr", Document({"7"}));
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  ASSERT_TRUE(WaitForCopies(1));
  ASSERT_TRUE(QFile::exists(Writer().copyPath()));
  GetParam().act(*this, *window);
  // A copy that was still due is written (or not) before the answer counts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Writer().writePending(); }, 5000));
  EXPECT_EQ(QFile::exists(Writer().copyPath()), GetParam().copyStays);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CopyGoesTest,
    ::testing::Values(
        CleanCase{"Save", [](auto&, MainWindow& w) { w.Save1Click(); }, false},
        CleanCase{"OpenAnsweredNo",
                  [](RecoveryTest& t, MainWindow& w) {
                    Prompts::setNextAnswer(Answer::No);
                    Prompts::setNextFileName(t.PathOf(QStringLiteral("other.kr")));
                    w.Open1Click();
                  },
                  false},
        CleanCase{"CloseAnsweredNo",
                  [](auto&, MainWindow& w) {
                    Prompts::setNextAnswer(Answer::No);
                    EXPECT_TRUE(w.close());
                  },
                  false},
        CleanCase{"CloseAnsweredYes",
                  [](auto&, MainWindow& w) {
                    Prompts::setNextAnswer(Answer::Yes);
                    EXPECT_TRUE(w.close());
                  },
                  false},
        CleanCase{"CloseCancelled",
                  [](auto&, MainWindow& w) {
                    Prompts::setNextAnswer(Answer::Cancel);
                    EXPECT_FALSE(w.close());
                  },
                  true},
        CleanCase{"FailedSave",
                  [](RecoveryTest& t, MainWindow& w) {
                    ASSERT_TRUE(QFile::remove(t.PathOf(QStringLiteral("horse.kr"))));
                    ASSERT_TRUE(QDir(t.dir.path()).mkdir(QStringLiteral("horse.kr")));
                    w.Save1Click();
                    EXPECT_EQ(t.Errors().size(), 1);
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, AWindowThatClosesLeavesNothingBehind) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  ASSERT_TRUE(WaitForCopies(1));
  const QString lock = Writer().lockPath();
  EXPECT_TRUE(QFile::exists(lock));
  window.reset();
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(RecoveryTest, AFailedWriteIsReportedOnceAndTheWindowGoesOn) {
  Start();
  ASSERT_TRUE(QDir().mkpath(Writer().copyPath()));  // the copy's name is taken by a folder
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Errors().isEmpty(); }, 5000));
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("6"));
  // The second change's write fails too, unreported.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Writer().writePending(); }, 5000));
  // It names what failed (the safety copy, not the document) and why.
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("異常終了に備える復元用のコピーを保存できません(フォルダーです)。"
                                                 "保存していない変更は、いま異常終了すると失われます.")});
  EXPECT_EQ(Writer().copiesWritten(), 0);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "56");
}

}  // namespace
}  // namespace kr::ui::test
