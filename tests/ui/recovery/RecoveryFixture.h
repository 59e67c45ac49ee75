// The main window's recovery copies, for the tests of the writer and of the
// offer at start: a recovery folder of the test's own, a short interval, and
// copies planted as other windows leave them.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "files/RecoveryCopy.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/recovery/RecoveryWriter.h"

namespace kr::ui::test {

using Kind = Prompts::Shown::Kind;

constexpr int kInterval = 150;  // ms: the copy follows a change this much later

class RecoveryTest : public MainWindowTest {
 public:
  // For the table of cases below.
  using MainWindowTest::dir;
  using MainWindowTest::Errors;
  using MainWindowTest::PathOf;

 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = PathOf(QStringLiteral("recovery"));
    window->keepRecoveryCopies(folder);
    Writer().setInterval(kInterval);
  }
  RecoveryWriter& Writer() { return *window->recoveryWriter(); }

  // The copy this window keeps now, if there is a whole one.
  std::optional<RecoveryCopy> OwnCopy() {
    QFile file(Writer().copyPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return DecodeRecoveryCopy(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  bool WaitForCopies(int count) {
    return QTest::qWaitFor([&] { return Writer().copiesWritten() >= count; }, 5000);
  }

  // A copy left by another window; `lastChange` in seconds after a fixed time.
  QString PlantCopy(const char* id, const std::string& path, const Bytes& document, int lastChange = 0) {
    const QString file = QDir(folder).filePath(QString::fromLatin1(id) + QStringLiteral(".recovery"));
    WriteBytes(file, EncodeRecoveryCopy(RecoveryCopy{path, kPlantedTime + lastChange * 1000LL, document}));
    return file;
  }
  static void WriteBytes(const QString& path, const Bytes& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  QStringList OldCopies() const {
    return QDir(folder + QStringLiteral("/old")).entryList(QDir::Files, QDir::Name);
  }
  QStringList Questions() const {
    QStringList out;
    for (const auto& s : Shown(Kind::Question)) out << s.caption + QLatin1Char('|') + s.text;
    return out;
  }
  static QString TimeText(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  }

  static constexpr qint64 kPlantedTime = 1765880100000;  // 2025-12-16 10:15 UTC
  QString folder;
};

}  // namespace kr::ui::test
