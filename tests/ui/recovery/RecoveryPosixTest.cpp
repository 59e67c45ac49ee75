// The recovery folder against a disk, a pipe, links and another user's file,
// for real (POSIX): a full disk keeps the last good copy and says so once, and
// again when copies work; a pipe holds nothing up; links are neither followed
// nor moved, and nothing outside Kanaroll's folder changes; another user's
// copy is left alone without a word.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/SmallDisk.h"
#include "tests/ui/FileSystemSupport.h"
#include "tests/ui/recovery/RecoveryFixture.h"

namespace kr::ui::test {
namespace {

using kr::test::SmallDisk;
constexpr uid_t kNobody = 65534;

const QString kCopiesFailOnAFullDisk = QStringLiteral(
    "異常終了に備える復元用のコピーを保存できません(ディスクに空きがありません)。"
    "保存していない変更は、いま異常終了すると失われます.");
const QString kCopiesWorkAgain = QStringLiteral("異常終了に備える復元用のコピーを、また保存できるようになりました");

class RecoveryPosixTest : public RecoveryTest {
 protected:
  std::string Std(const QString& path) const { return FromQtPath(path); }
  static mode_t Mode(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  QStringList Notices() const {
    QStringList out;
    for (const auto& s : Shown(Kind::Notice)) out << s.text;
    return out;
  }
  // Types into a cell and waits until the copy it is due has been tried.
  void TypeAndWaitForTheCopy(int row, const QString& text) {
    TypeText(Cell(row, ItemKind::Price), text);
    ASSERT_TRUE(Writer().writePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Writer().writePending(); }, 5000));
  }
  QString LinkMessage(const QString& names) {
    return QStringLiteral("復元用フォルダー '%1' のシンボリックリンク(%2)は、たどらずにそのままにしました.")
        .arg(Writer().folder(), names);
  }
};

TEST_F(RecoveryPosixTest, AFullDiskKeepsTheLastGoodCopyAndSaysSoOnceAndAgainWhenCopiesWork) {
  SmallDisk disk(StdPath(QStringLiteral("disk")), 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  window->keepRecoveryCopies(PathOf(QStringLiteral("disk/recovery")));
  Writer().setInterval(kInterval);
  Start(WriteFile(QStringLiteral("valid.kr"), Document({"120"}, "pedigree\t480\tnotes")));

  TypeAndWaitForTheCopy(0, QStringLiteral("1111"));
  ASSERT_EQ(Writer().copiesWritten(), 1);
  const Bytes good = ReadFile(Writer().copyPath());
  ASSERT_TRUE(OwnCopy().has_value());

  ASSERT_TRUE(disk.Fill());
  TypeAndWaitForTheCopy(1, QStringLiteral("22"));
  // The last good copy stays whole; the player hears why changes are not safe.
  EXPECT_EQ(ReadFile(Writer().copyPath()), good);
  EXPECT_EQ(Errors(), QStringList{kCopiesFailOnAFullDisk});
  EXPECT_TRUE(Writer().failing());
  TypeAndWaitForTheCopy(2, QStringLiteral("3"));
  EXPECT_EQ(Errors().size(), 1) << "told once";
  EXPECT_EQ(ReadFile(Writer().copyPath()), good);

  disk.Free();
  TypeAndWaitForTheCopy(3, QStringLiteral("4"));
  EXPECT_EQ(Notices(), QStringList{kCopiesWorkAgain});
  ASSERT_TRUE(OwnCopy().has_value());
  EXPECT_EQ(OwnCopy()->document, DocumentText(Sheet()));
  EXPECT_EQ(Errors().size(), 1);
}

TEST_F(RecoveryPosixTest, APipeAmongTheCopiesHoldsNothingUpAndALinkToOneIsNotFollowed) {
  const std::string pipe = Std(QDir(folder).filePath(QStringLiteral("0123abcd.recovery")));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string outside = StdPath(QStringLiteral("outside-pipe"));
  ASSERT_EQ(::mkfifo(outside.c_str(), 0600), 0);
  const QString link = QDir(folder).filePath(QStringLiteral("feedface.recovery"));
  ASSERT_TRUE(QFile::link(QString::fromStdString(outside), link));
  {
    PipeWatchdog inside(pipe), beyond(outside);
    Start();
    EXPECT_FALSE(inside.Fired() || beyond.Fired()) << "the start waited for a pipe";
  }
  // The pipe is no copy: moved aside as one that cannot be read. The link
  // stays where it is.
  EXPECT_EQ(Errors(), (QStringList{QStringLiteral("壊れていて読めない復元用ファイルを '%1' に移しました.")
                                       .arg(folder + QStringLiteral("/old")),
                                   LinkMessage(QStringLiteral("feedface.recovery"))}));
  EXPECT_FALSE(IsFifo(pipe));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(IsFifo(outside));
  EXPECT_TRUE(Questions().isEmpty());
}

TEST_F(RecoveryPosixTest, ARecoveryFolderThatIsALinkIsNotUsedAndTheOtherFolderKeepsItsMode) {
  const QString elsewhere = PathOf(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_EQ(::chmod(Std(elsewhere).c_str(), 0755), 0);
  const QString linked = PathOf(QStringLiteral("linked"));
  ASSERT_TRUE(QFile::link(elsewhere, linked));
  window->keepRecoveryCopies(linked);
  Writer().setInterval(kInterval);
  Start();
  TypeAndWaitForTheCopy(0, QStringLiteral("5"));
  TypeAndWaitForTheCopy(0, QStringLiteral("6"));
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("異常終了に備える復元用のコピーを保存できません('%1': "
                                                 "シンボリックリンクです)。保存していない変更は、"
                                                 "いま異常終了すると失われます.")
                                      .arg(linked)});
  EXPECT_EQ(Mode(elsewhere), 0755u);
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
  EXPECT_EQ(Writer().copiesWritten(), 0);
}

TEST_F(RecoveryPosixTest, LinksInTheFolderAreLeftAndNothingOutsideItChanges) {
  // old/ leads to another folder with a dozen files named as moved-aside copies.
  const QString others = PathOf(QStringLiteral("others"));
  ASSERT_TRUE(QDir().mkpath(others));
  for (int i = 0; i < 12; ++i)
    WriteBytes(others + QStringLiteral("/2020010%1-000000-000-w%1.recovery").arg(i, 2, 10, QLatin1Char('0')), "x");
  ASSERT_TRUE(QFile::link(others, folder + QStringLiteral("/old")));
  // A lock that leads nowhere, in a folder where a file could be made.
  const QString nowhere = PathOf(QStringLiteral("nowhere"));
  ASSERT_TRUE(QDir().mkpath(nowhere));
  ASSERT_TRUE(QFile::link(nowhere + QStringLiteral("/made.lock"), folder + QStringLiteral("/feedbeef.lock")));
  // A copy that leads to a real copy elsewhere.
  const QString real = PathOf(QStringLiteral("real.recovery"));
  WriteBytes(real, EncodeRecoveryCopy(RecoveryCopy{"", kPlantedTime, Document({"7"})}));
  ASSERT_TRUE(QFile::link(real, folder + QStringLiteral("/cafe.recovery")));
  // A damaged copy and one answered いいえ would go to old/.
  WriteBytes(QDir(folder).filePath(QStringLiteral("junk.recovery")), "not a copy");
  PlantCopy("refused", "", Document({"1"}));
  Prompts::setNextAnswer(Answer::No);
  Start();

  EXPECT_EQ(Errors(), QStringList{LinkMessage(QStringLiteral("cafe.recovery, feedbeef.lock, old"))});
  EXPECT_EQ(QDir(others).entryList(QDir::Files).size(), 12);
  EXPECT_TRUE(QDir(nowhere).isEmpty());
  EXPECT_EQ(Questions().size(), 1);  // the intact copy; not the linked one
  EXPECT_TRUE(QFile::exists(real));
  for (const char* name : {"cafe.recovery", "feedbeef.lock", "old"})
    EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + QLatin1String(name)).isSymLink()) << name;
  // With old/ unusable nothing is moved: both copies stay for the next start.
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("junk.recovery"))));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("refused.recovery"))));
}

TEST_F(RecoveryPosixTest, AnotherUsersCopyIsLeftAloneWithoutAWord) {
  const QString copy = PlantCopy("theirs", "", Document({"9"}));
  // Theirs, for the superuser; unreadable, for anyone else.
  if (::geteuid() == 0)
    ASSERT_EQ(::chown(Std(copy).c_str(), kNobody, kNobody), 0);
  else
    ASSERT_EQ(::chmod(Std(copy).c_str(), 0), 0);
  Start();
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_TRUE(QFile::exists(copy));
  EXPECT_TRUE(OldCopies().isEmpty());
  ::chmod(Std(copy).c_str(), 0600);
}

}  // namespace
}  // namespace kr::ui::test
