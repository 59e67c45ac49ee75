// Kill and recover, for real: one Kanaroll process opens a document, has
// values typed into its cells and common part, and is killed with SIGKILL
// once its recovery copy holds them; a second process, started on the same
// user folders, answers はい to the restore question and must then hold every
// cell and the common part as typed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <signal.h>

#include "files/ResultFormat.h"
#include "tests/ui/recovery/RecoveryTyping.h"
#include "ui/platform/Cp932.h"

namespace kr::ui::test {
namespace {

constexpr int kStartTimeout = 120000;  // ms: a loaded machine starts slowly

class RecoveryEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  }

  void StartDriver(QProcess& process, const QStringList& arguments) {
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(KANAROLL_RECOVERY_DRIVER));
    process.setArguments(arguments);
    process.start();
    ASSERT_TRUE(process.waitForStarted(kStartTimeout)) << process.errorString().toStdString();
  }

  QString RecoveryFolder() const { return home.filePath(QStringLiteral("data/kanaroll/recovery")); }

  // The fixture: three prices and a common part.
  Bytes Fixture() const {
    ResultSheet sheet;
    for (int row = 0; row < static_cast<int>(kFixturePrices.size()); ++row)
      sheet.SetItem(row, ItemKind::Price, kFixturePrices[static_cast<std::size_t>(row)]);
    sheet.SetCommonPart(kFixtureCommonPart);
    return DocumentText(sheet);
  }
  // What the sheet must hold after the typing.
  ResultSheet Expected() const {
    ResultSheet sheet;
    for (int row = 0; row < static_cast<int>(kFixturePrices.size()); ++row)
      sheet.SetItem(row, ItemKind::Price, kFixturePrices[static_cast<std::size_t>(row)]);
    for (const TypedValue& value : kTypedValues)
      sheet.SetItem(value.row, value.item, *ToCp932(QString::fromUtf16(value.text)));
    const QString notes = kTypedNotesFirstLine + QStringLiteral("\r\n") + kTypedNotesSecondLine;
    sheet.SetCommonPart(*ToCp932(kTypedPedigree + QLatin1Char('\t') + kTypedWeight + QLatin1Char('\t') + notes));
    return sheet;
  }

  QTemporaryDir home;
  QProcessEnvironment environment;
};

// "key hex" lines into a map of key to bytes.
std::map<std::string, std::string> ParseReport(const QByteArray& output) {
  std::map<std::string, std::string> values;
  for (const QByteArray& line : output.split('\n')) {
    const auto blank = line.lastIndexOf(' ');
    if (blank < 0) continue;
    values[line.left(blank).toStdString()] = QByteArray::fromHex(line.mid(blank + 1)).toStdString();
  }
  return values;
}

TEST_F(RecoveryEndToEndTest, EverythingTypedBeforeAKillComesBack) {
  const QString document = home.filePath(QStringLiteral("horse.kr"));
  {
    QFile out(document);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const Bytes fixture = Fixture();
    out.write(fixture.data(), static_cast<qint64>(fixture.size()));
  }

  // The first run types, then dies without any chance to clean up.
  QProcess typing;
  StartDriver(typing, {QStringLiteral("type"), document});
  QByteArray said;
  while (!said.contains("READY\n")) {
    if (!typing.waitForReadyRead(kStartTimeout)) break;
    said += typing.readAllStandardOutput();
  }
  ASSERT_TRUE(said.contains("READY\n")) << typing.readAllStandardError().toStdString()
                                        << " exit " << typing.exitCode();
  ASSERT_EQ(::kill(static_cast<pid_t>(typing.processId()), SIGKILL), 0);
  ASSERT_TRUE(typing.waitForFinished(kStartTimeout));
  EXPECT_EQ(typing.exitStatus(), QProcess::CrashExit);

  // It left its copy and its lock; the document itself was never written.
  const QDir folder(RecoveryFolder());
  EXPECT_EQ(folder.entryList({QStringLiteral("*.recovery")}, QDir::Files).size(), 1);
  EXPECT_EQ(folder.entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 1);
  QFile original(document);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll().toStdString(), Fixture());

  // The second run answers はい and reports what its window holds.
  QProcess recovering;
  StartDriver(recovering, {QStringLiteral("recover")});
  ASSERT_TRUE(recovering.waitForFinished(kStartTimeout));
  ASSERT_EQ(recovering.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(recovering.exitCode(), 0) << recovering.readAllStandardError().toStdString();
  const auto report = ParseReport(recovering.readAllStandardOutput());

  ASSERT_TRUE(report.count("question")) << "no restore question was asked";
  EXPECT_NE(QString::fromStdString(report.at("question")).indexOf(document), -1);
  EXPECT_EQ(report.at("caption"), "確認(Kanaroll)");

  const ResultSheet expected = Expected();
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      const std::string key = std::to_string(row) + ":" + std::to_string(static_cast<int>(item));
      ASSERT_TRUE(report.count("cell " + key)) << key;
      EXPECT_EQ(report.at("cell " + key), expected.Item(row, item)) << key;
      EXPECT_EQ(report.at("shown " + key), FromCp932(expected.Item(row, item)).toStdString()) << key;
    }
  }
  EXPECT_EQ(report.at("common"), expected.CommonPart());
  EXPECT_EQ(report.at("file"), QFile::encodeName(document).toStdString());
  EXPECT_EQ(report.at("title"), "Kanaroll  horse.kr");
  EXPECT_EQ(report.at("modified"), "1");

  // The second run ended cleanly: no copy and no lock stay behind.
  EXPECT_TRUE(folder.entryList({QStringLiteral("*.recovery"), QStringLiteral("*.lock")}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace kr::ui::test
