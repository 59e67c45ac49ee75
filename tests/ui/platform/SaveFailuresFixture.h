// The window of the save tests: a document "doc.kr" opened and then edited,
// and the checks that a failed save left everything as it was. Shared by the
// portable save tests and the POSIX ones.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui::test {

// Writes the first `allowed` bytes, then fails like a full disk: with an
// error, or with a short count and then no progress at all.
class FailingFiles : public SystemDocumentFiles {
 public:
  FailingFiles(std::ptrdiff_t allowed, bool shortCount) : allowed_(allowed), short_(shortCount) {}
  std::ptrdiff_t written = 0;

 protected:
  std::ptrdiff_t WritePiece(std::intptr_t file, const char* data, std::size_t size) override {
    const std::ptrdiff_t room = std::max<std::ptrdiff_t>(0, allowed_ - written);
    if (static_cast<std::ptrdiff_t>(size) <= room) {
      const std::ptrdiff_t done = SystemDocumentFiles::WritePiece(file, data, size);
      written += std::max<std::ptrdiff_t>(done, 0);
      return done;
    }
    const std::ptrdiff_t part = room > 0 ? SystemDocumentFiles::WritePiece(file, data, static_cast<std::size_t>(room)) : 0;
    written += std::max<std::ptrdiff_t>(part, 0);
    return short_ ? part : -1;
  }

 private:
  std::ptrdiff_t allowed_;
  bool short_;
};

class SaveFailuresTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start();
    docPath = PathOf(QStringLiteral("doc.kr"));
    oldBytes = Document({"1"}, "old");
    doc = WriteFile(QStringLiteral("doc.kr"), oldBytes);
    window->fileCommands().SetOpenFileName(doc);
    window->fileCommands().Open(Sender::MainWindow);
    TypeText(Cell(0, ItemKind::Price), QStringLiteral("2"));
  }
  void TearDown() override {
    // Give permissions back so the temporary folder can be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    QFile::setPermissions(docPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MainWindowTest::TearDown();
  }
  // The files beside the document.
  QStringList FilesBeside() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  // Save, then check the old bytes, the message and Modified.
  void ExpectFailedSave(const QString& message) {
    window->menuAction(QStringLiteral("Save1"))->trigger();
    EXPECT_EQ(Errors(), QStringList{message});
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ReadFile(docPath), oldBytes);
    // No temporary file is left beside the document.
    EXPECT_EQ(FilesBeside(), QStringList{QStringLiteral("doc.kr")});
  }
  QString CannotCreate() const {
    return QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(ToQtPath(doc));
  }

  QString docPath;
  Bytes oldBytes;
  std::string doc;
};

}  // namespace kr::ui::test
