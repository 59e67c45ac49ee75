// Recovery copies of the main window: written a while after a change (once
// for a burst of changes), owner-only, gone when the sheet is clean; at start
// the copies of windows that ended are offered, and copies of running
// windows are not.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "files/RecoveryCopy.h"
#include "platform/PathRules.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/ProcessLock.h"
#include "ui/recovery/RecoveryKeeper.h"

namespace kr::ui::test {
namespace {

using Kind = Prompts::Shown::Kind;

// The waits below run up to 5000 ms, so a copy that is due after 150 ms has ample time to appear.
constexpr int kInterval = 150;  // ms: the copy follows a change this much later

// Tests plant copies and locks after SetUp() and before Start(), because the offer is made while
// the window starts. A copy planted later would play no part in that start.
class RecoveryKeeperTest : public MainWindowTest {
 public:
  // For the table of cases below.
  using MainWindowTest::dir;
  using MainWindowTest::Errors;
  using MainWindowTest::PathOf;

 protected:
  // The order matters: the base creates the window and the test's directory, and
  // keepRecoveryCopies() has to run before Keeper() can be dereferenced. PlantCopy() opens files
  // in the folder without creating it, so the folder must exist when this returns.
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = PathOf(QStringLiteral("recovery"));
    window->keepRecoveryCopies(folder);
    Keeper().setInterval(kInterval);
  }
  // Valid only after keepRecoveryCopies() and while the window lives. Take a path from it before
  // resetting the window.
  RecoveryKeeper& Keeper() { return *window->recoveryKeeper(); }

  // The copy this window keeps now, if there is a whole one.
  std::optional<RecoveryCopy> OwnCopy() {
    // Reads the file afresh on each call, so two calls may see different copies. The result is
    // empty both when the file cannot be opened and when its bytes do not decode.
    QFile file(Keeper().copyPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The length is passed explicitly, so a zero byte inside the copy does not cut it short.
    return DecodeRecoveryCopy(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  // Runs the event loop while it waits, which lets the interval's timer fire. The count is the
  // total since the window began, not the number since the last wait, and a higher count passes
  // too, so a test that needs an exact number checks it separately.
  bool WaitForCopies(int count) {
    return QTest::qWaitFor([&] { return Keeper().copiesWritten() >= count; }, 5000);
  }

  // A copy left by another window; `lastChange` in seconds after a fixed time.
  QString PlantCopy(const char* id, const std::string& path, const Bytes& document, int lastChange = 0) {
    // The id becomes the file's stem, which ties a copy to its lock: "dead" gives dead.recovery,
    // beside dead.lock.
    const QString file = QDir(folder).filePath(QString::fromLatin1(id) + QStringLiteral(".recovery"));
    // The offset turns seconds into milliseconds, so 60 gives kPlantedTime + 60000. Different
    // offsets fix the order in which several copies are offered, newest first.
    WriteBytes(file, EncodeRecoveryCopy(RecoveryCopy{path, kPlantedTime + lastChange * 1000LL, document}));
    return file;
  }
  // Replaces whatever the file held. ASSERT_TRUE needs the void return type, and a failure leaves
  // this function but not the test that called it.
  static void WriteBytes(const QString& path, const Bytes& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // Lists all files in the folder, not just recovery copies, so a foreign file counts as well. A
  // missing folder gives an empty list.
  QStringList OldCopies() const {
    return QDir(folder + QStringLiteral("/old")).entryList(QDir::Files, QDir::Name);
  }
  // Joins caption and text as "caption|text", so one comparison checks both, along with the number
  // of questions.
  QStringList Questions() const {
    QStringList out;
    for (const auto& s : Shown(Kind::Question)) out << s.caption + QLatin1Char('|') + s.text;
    return out;
  }
  // Converts to local time in the format the question uses, so the expected text holds in whatever
  // time zone the tests run.
  static QString TimeText(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  }

  static constexpr qint64 kPlantedTime = 1765880100000;  // 2025-12-16 10:15 UTC
  // Shared by the window and the planted files; a second window given the same folder sees the
  // same copies and locks.
  QString folder;
};

// --- writing the copy ----------------------------------------------------------

TEST_F(RecoveryKeeperTest, ABurstOfChangesGivesOneCopyOfTheWholeDocument) {
  // Opening a document is not a change, so no copy may exist yet.
  Start(WriteFile("horse.kr", Document({"120"}, "pedigree\t480\tnotes")));
  EXPECT_FALSE(QFile::exists(Keeper().copyPath()));

  // Taken before the first keystroke; together with the clock read after the write it brackets the
  // time stored in the copy.
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  Cell(3, ItemKind::Price)->setFocus();
  TypeText(Cell(3, ItemKind::Price), QStringLiteral("9"));
  TypeText(Cell(3, ItemKind::Price), QStringLiteral("8"));
  // A far row and another kind of item, so the one copy has to hold the whole sheet and not just
  // the cell edited first.
  TypeText(Cell(70, ItemKind::FirstSP), QStringLiteral("ア"));
  EXPECT_EQ(Keeper().copiesWritten(), 0);  // nothing is written on a keystroke
  ASSERT_TRUE(WaitForCopies(1));
  // WaitForCopies() would accept more than one, so the exact count is checked here: three
  // keystrokes, one write.
  EXPECT_EQ(Keeper().copiesWritten(), 1);
  EXPECT_FALSE(Keeper().writePending());  // and nothing more is due without changes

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
  // Typing appends, so "9", "8" and "7" give "987". Comparing copy with sheet alone would also
  // pass if both had missed a keystroke.
  EXPECT_EQ(Sheet().Item(3, ItemKind::Price), "987");
}

TEST_F(RecoveryKeeperTest, TheCommonPartAndGuidedAnswersAreKeptToo) {
  Start();
  Sheet().SetItem(0, ItemKind::ST, "5");  // as a guided-entry answer does
  Sheet().SetCommonPart("pedigree\tabout 480\tnotes");
  window->document().commonPartDialogClosed();  // as closing the common-part dialog does
  ASSERT_TRUE(WaitForCopies(1));
  ASSERT_TRUE(OwnCopy().has_value());
  EXPECT_EQ(OwnCopy()->document, DocumentText(Sheet()));
  // The sheet was started without a file, so its copy carries an empty path.
  EXPECT_EQ(OwnCopy()->documentPath, "");
}

TEST_F(RecoveryKeeperTest, OnlyTheUserCanReadTheCopies) {
  if (kNativePathStyle == PathStyle::Windows)
    GTEST_SKIP() << "Windows files have access lists, not permission bits";
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("1"));
  ASSERT_TRUE(WaitForCopies(1));
  // Qt reports the owner's bits and the current user's bits separately, so both sets are expected.
  constexpr auto kRw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                       QFileDevice::WriteUser;
  // Equality, not a test for single bits: any group or other permission makes this fail.
  EXPECT_EQ(QFile::permissions(Keeper().copyPath()), kRw);
  // The folder also needs the execute bit, without which its owner could not reach the files in
  // it.
  EXPECT_EQ(QFile::permissions(folder), kRw | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Every way the sheet stops being modified takes the copy away; a cancelled
// close keeps it.
struct CleanCase {
  // Serves as the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(RecoveryKeeperTest&, MainWindow&)> act;
  bool copyStays;
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const CleanCase& c, std::ostream* out) { *out << c.name; }

// The actions are lambdas outside the class, so they reach just what the fixture makes public.
class CopyGoesTest : public RecoveryKeeperTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CopyGoesTest, WhenTheSheetIsNoLongerModified) {
  Start(WriteFile("horse.kr", Document({"120"})));
  WriteFile("other.kr", Document({"7"}));
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  // The copy must be on disk before the action; otherwise the cases that expect it gone would pass
  // without testing anything.
  ASSERT_TRUE(WaitForCopies(1));
  ASSERT_TRUE(QFile::exists(Keeper().copyPath()));
  GetParam().act(*this, *window);
  // A copy that was still due is written (or not) before the answer counts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Keeper().writePending(); }, 5000));
  EXPECT_EQ(QFile::exists(Keeper().copyPath()), GetParam().copyStays);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CopyGoesTest,
    ::testing::Values(
        CleanCase{"Save", [](auto&, MainWindow& w) { w.Save1Click(); }, false},
        CleanCase{"OpenAnsweredNo",
                  [](RecoveryKeeperTest& t, MainWindow& w) {
                    // Both answers are queued before the click: No to saving the changes, then the
                    // file to open.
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
                    // Yes saves under the path the sheet already has, so no file name is queued.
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
                  [](RecoveryKeeperTest& t, MainWindow& w) {
                    // A folder now has the document's name, so the save cannot write there. The
                    // sheet stays modified and the copy must stay too.
                    ASSERT_TRUE(QFile::remove(t.PathOf(QStringLiteral("horse.kr"))));
                    ASSERT_TRUE(QDir(t.dir.path()).mkdir(QStringLiteral("horse.kr")));
                    w.Save1Click();
                    EXPECT_EQ(t.Errors().size(), 1);
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryKeeperTest, AWindowThatClosesLeavesNothingBehind) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  ASSERT_TRUE(WaitForCopies(1));
  // Read now, because the keeper cannot be asked once the window is gone.
  const QString lock = Keeper().lockPath();
  EXPECT_TRUE(QFile::exists(lock));
  window.reset();
  // Neither the copy nor the lock may remain. Subfolders are not counted.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(RecoveryKeeperTest, AFailedWriteIsReportedOnceAndTheWindowGoesOn) {
  Start();
  ASSERT_TRUE(QDir().mkpath(Keeper().copyPath()));  // the copy's name is taken by a folder
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Errors().isEmpty(); }, 5000));
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("6"));
  // The second change's write fails too, unreported.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Keeper().writePending(); }, 5000));
  // Comparing the whole list shows that two failed writes gave one message.
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(Keeper().copyPath())});
  // Failed writes do not count as copies written.
  EXPECT_EQ(Keeper().copiesWritten(), 0);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "56");
}

// --- offering copies at start ------------------------------------------------------

TEST_F(RecoveryKeeperTest, YesPutsTheCopyIntoTheSheetUnderItsPath) {
  const std::string path = StdPath(QStringLiteral("horse.kr"));
  const QString orphan = PlantCopy("dead", path, Document({"120", "", "99"}, "pedigree\t480\tnotes"));
  WriteBytes(QDir(folder).filePath(QStringLiteral("dead.lock")), "");  // left by a killed window
  Prompts::setNextAnswer(Answer::Yes);
  Start();

  // The two-argument arg() fills both places in one pass, so a "%2" inside the path would not be
  // replaced by the time.
  EXPECT_EQ(Questions(), QStringList{QStringLiteral("確認(Kanaroll)|保存されていない内容が残ってます。\n%1\n"
                                                    "最後の変更: %2\n復元します？")
                                         .arg(QString::fromStdString(path), TimeText(kPlantedTime))});
  EXPECT_EQ(Cell(0, ItemKind::Price)->text(), QStringLiteral("120"));
  EXPECT_EQ(Cell(2, ItemKind::Price)->text(), QStringLiteral("99"));
  EXPECT_EQ(Sheet().CommonPart(), "pedigree\t480\tnotes");
  EXPECT_EQ(Sheet().FileName(), path);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  horse.kr"));
  // 109 is the mean of 120 and 99, 109.5, without its fraction. Counting the empty row between
  // them would give 73.
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("109"));
  // The restored content is not in the document's file yet, so the sheet has to count as changed.
  EXPECT_TRUE(Modified());
  // The copy now lives on as this window's own; the orphan and its lock are gone.
  EXPECT_FALSE(QFile::exists(orphan));
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("dead.lock"))));
  // There is no wait here: the window's own copy must exist as soon as Start() returns, not an
  // interval later.
  ASSERT_TRUE(OwnCopy().has_value());
  EXPECT_EQ(OwnCopy()->document, Document({"120", "", "99"}, "pedigree\t480\tnotes"));
  EXPECT_TRUE(OldCopies().isEmpty());
}

TEST_F(RecoveryKeeperTest, ACopyOfAnUnsavedDocumentIsNamedUntitled) {
  PlantCopy("dead", "", Document({"5"}), 60);
  Prompts::setNextAnswer(Answer::Yes);
  Start();
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_TRUE(Questions()[0].contains(QStringLiteral("\n無題\n最後の変更: ") + TimeText(kPlantedTime + 60000)));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll"));
  EXPECT_EQ(Sheet().FileName(), "");
  EXPECT_TRUE(Modified());
}

TEST_F(RecoveryKeeperTest, NoMovesTheCopyAsideAndCancelLeavesIt) {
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
  // The part before the id is not known in advance, so just the ending is compared.
  EXPECT_TRUE(OldCopies()[0].endsWith(QStringLiteral("-second.recovery")));
  // Moving aside must leave the bytes as they were.
  EXPECT_EQ(ReadFile(folder + QStringLiteral("/old/") + OldCopies()[0]),
            EncodeRecoveryCopy(RecoveryCopy{"", kPlantedTime + 2000, Document({"2"})}));
  EXPECT_TRUE(QFile::exists(first));  // offered again at the next start
}

TEST_F(RecoveryKeeperTest, AfterOneIsRestoredTheOthersWaitForTheNextStart) {
  const QString first = PlantCopy("first", "", Document({"1"}), 1);
  const QString second = PlantCopy("second", "", Document({"2"}), 2);
  // One answer is enough, since restoring the newer copy ends the questions.
  Prompts::setNextAnswer(Answer::Yes);
  Start();
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "2");
  EXPECT_FALSE(QFile::exists(second));
  EXPECT_TRUE(QFile::exists(first));
}

TEST_F(RecoveryKeeperTest, MovingAsideKeepsTheTenNewest) {
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/old")));
  // Both places in the name take i, so 3 gives 20200103-000000-000-w3.recovery and the names sort
  // from oldest to newest.
  for (int i = 0; i < 10; ++i)
    WriteBytes(folder + QStringLiteral("/old/2020010%1-000000-000-w%1.recovery").arg(i), "x");
  WriteBytes(folder + QStringLiteral("/old/notes.txt"), "mine");
  PlantCopy("dead", "", Document({"1"}));
  Prompts::setNextAnswer(Answer::No);
  Start();
  const QStringList old = OldCopies();
  // Ten copies plus the one moved aside make eleven; the oldest goes, leaving ten, and notes.txt,
  // which is not a copy, brings the list back to eleven.
  ASSERT_EQ(old.size(), 11);
  EXPECT_FALSE(old.contains(QStringLiteral("20200100-000000-000-w0.recovery")));
  EXPECT_TRUE(old.contains(QStringLiteral("20200101-000000-000-w1.recovery")));
  EXPECT_TRUE(old.contains(QStringLiteral("notes.txt")));
  EXPECT_TRUE(old.filter(QStringLiteral("-dead.recovery")).size() == 1);
}

TEST_F(RecoveryKeeperTest, DamagedCopiesAreMovedAsideWithOneMessage) {
  PlantCopy("good", "", Document({"3"}));
  const QString cut = PlantCopy("cut", "", Document({"1"}));
  // One missing byte at the end is enough to make a copy damaged.
  QFile::resize(cut, QFileInfo(cut).size() - 1);
  WriteBytes(QDir(folder).filePath(QStringLiteral("junk.recovery")), "not a copy at all");
  // Intact, but no result document inside.
  PlantCopy("nodoc", "", "just some text\n");
  Prompts::setNextAnswer(Answer::Yes);
  Start();

  EXPECT_EQ(Errors(), QStringList{QStringLiteral("壊れていて読めない復元用ファイルを '%1' に移しました.")
                                      .arg(folder + QStringLiteral("/old"))});
  // The cut copy, the junk and the copy without a document all count as damaged, though the last
  // one decodes.
  EXPECT_EQ(OldCopies().size(), 3);
  // Start-up went on: the intact copy was offered and restored.
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "3");
}

TEST_F(RecoveryKeeperTest, ACopyWhoseLockARunningWindowHoldsIsNotOffered) {
  const QString live = PlantCopy("live", "", Document({"1"}));
  // Shares its stem with the planted copy, and lives to the end of the test, so the lock is held
  // throughout Start().
  ProcessLock held(QDir(folder).filePath(QStringLiteral("live.lock")));
  ASSERT_TRUE(held.tryLock());
  Start();
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_TRUE(QFile::exists(live));
  EXPECT_TRUE(OldCopies().isEmpty());
}

// A lock goes if nobody holds it and no copy waits beside it. The three planted locks cover the
// free one, the held one and the one with a copy.
TEST_F(RecoveryKeeperTest, StaleLocksGoAndHeldOnesStay) {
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
  EXPECT_TRUE(QFile::exists(Keeper().lockPath()));
}

TEST_F(RecoveryKeeperTest, ASecondWindowNeverTakesTheFirstOnesCopy) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  ASSERT_TRUE(WaitForCopies(1));

  MemoryPreferences otherPreferences;
  MainWindow second(otherPreferences);
  second.keepRecoveryCopies(folder);
  // Starts the second window while the first still runs with a copy on disk, the situation in
  // which it might wrongly be offered.
  second.FormCreate(std::nullopt);
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_TRUE(QFile::exists(Keeper().copyPath()));
  EXPECT_NE(second.recoveryKeeper()->id(), Keeper().id());
}

// The copy is offered first; the command line's document opens once the
// window shows the restored sheet, so the question about saving the
// restored changes has that sheet in view behind it.
TEST_F(RecoveryKeeperTest, TheCopyIsOfferedBeforeTheCommandLineOpens) {
  PlantCopy("dead", "", Document({"1"}));
  const std::string good = WriteFile("good.kr", Document({"120"}));
  Prompts::setNextAnswer(Answer::Yes);  // restore
  bool asked = false, windowShown = false;
  QString sheetBehind, text;
  // The queued Yes is used up by the restore question, so the save question arrives as a real
  // message box. The handler records what is behind it at that moment, then answers No.
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    asked = true;
    text = box->text();
    windowShown = window->isVisible();
    sheetBehind = View()->text(0, ItemKind::Price);
    box->button(QMessageBox::No)->click();
  });
  // Called directly, with show() left for later, so the state between the two can be checked.
  window->FormCreate(good);
  EXPECT_FALSE(asked) << "asked before the window was shown";
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "1");
  window->show();
  // Keeps the event loop running until the save question has come up and been answered.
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
  // Opening good.kr leaves a clean sheet, so the copy made of the restored one goes as well.
  EXPECT_FALSE(QFile::exists(Keeper().copyPath()));
}

// Without a restored sheet there is nothing to ask about: the document is
// open before the window first shows, as at every start.
TEST_F(RecoveryKeeperTest, WithNothingRestoredTheCommandLineOpensBeforeTheWindowShows) {
  PlantCopy("dead", "", Document({"1"}));
  const std::string good = WriteFile("good.kr", Document({"120"}));
  Prompts::setNextAnswer(Answer::Cancel);  // the copy waits for the next start
  window->FormCreate(good);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "120");
  // That one question is the offer of the copy; after Cancel the sheet has no changes, so nothing
  // asks about saving.
  EXPECT_EQ(Questions().size(), 1);
}

}  // namespace
}  // namespace kr::ui::test
