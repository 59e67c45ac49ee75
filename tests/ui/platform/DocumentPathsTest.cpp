// Documents whose names are not UTF-8 (Shift-JIS names brought over from
// Windows) open and save by their exact bytes, from the command line, the
// recent list and the save dialog; documents that are not regular files (a
// named pipe, a folder, a device) are refused at once instead of blocking.
#include <sys/stat.h>

#include <QAction>
#include <QFileDialog>

#include "settings/FilePreferences.h"
#include "settings/PreferenceStore.h"
#include "tests/ui/FileSystemSupport.h"
#include "tests/ui/MainWindowFixture.h"

namespace kr::ui::test {
namespace {

using Kind = Prompts::Shown::Kind;

struct NameCase {
  const char* label;
  const char* name;  // bytes of the file name
};

// 表.kr: the second byte of 表 is 0x5C, a backslash where read as ASCII.
// テスト.kr: valid Shift-JIS, invalid UTF-8 throughout.
const NameCase kShiftJisNames[] = {
    {"Hyou", "\x95\x5c.kr"},
    {"Tesuto", "\x83\x65\x83\x58\x83\x67.kr"},
};

class ShiftJisNameTest : public MainWindowTest, public ::testing::WithParamInterface<NameCase> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = QFile::encodeName(dir.path()).toStdString();
    name = GetParam().name;
    path = folder + "/" + name;
    ASSERT_TRUE(WriteBytesAt(path, Document({"120", "110"}, "pedigree\t480\tnotes")));
  }
  // What Qt can show of the path: the invalid bytes as replacement characters.
  QString DisplayedPath() const { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }
  void ExpectOpened() {
    EXPECT_EQ(Errors(), QStringList{});
    EXPECT_EQ(Sheet().FileName(), path);
    EXPECT_EQ(Cell(1, ItemKind::Price)->text(), QStringLiteral("110"));
    EXPECT_EQ(Sheet().CommonPart(), "pedigree\t480\tnotes");
  }
  // Edits the sheet, saves with `save`, and checks that the very file was
  // replaced and that no other name (with a replacement character, or a
  // temporary file) appeared beside it.
  template <typename Save>
  void EditAndSave(Save&& save) {
    TypeText(Cell(3, ItemKind::Price), QStringLiteral("95"));
    ASSERT_TRUE(Modified());
    save();
    EXPECT_EQ(Errors(), QStringList{});
    EXPECT_FALSE(Modified());
    EXPECT_EQ(ReadBytesAt(path), DocumentText(Sheet()));
    EXPECT_NE(ReadBytesAt(path).find("95"), std::string::npos);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{name});
  }

  std::string folder, name, path;
};

TEST_P(ShiftJisNameTest, OpensFromTheCommandLineAndSavesBackToTheSameFile) {
  window->FormCreate(path);
  ExpectOpened();
  // Shown with replacement characters, the 0x5C byte no separator.
  const QString expectedCaption =
      QStringLiteral("Kanaroll  ") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  EXPECT_EQ(window->windowTitle(), expectedCaption);
  EXPECT_TRUE(window->windowTitle().contains(QChar::ReplacementCharacter));
  ASSERT_EQ(window->recentFileActions().size(), 1);
  EXPECT_EQ(window->recentFileActions()[0]->data().toByteArray().toStdString(), path);

  window->show();
  EditAndSave([&] { window->menuAction(QStringLiteral("Save1"))->trigger(); });
  EXPECT_EQ(window->recentFileActions()[0]->data().toByteArray().toStdString(), path);
}

TEST_P(ShiftJisNameTest, SaveAsKeepingTheShownNameSavesToTheSameFile) {
  window->FormCreate(path);
  window->show();
  // The dialog shows the name as Qt can: accepting it as shown means this file.
  Prompts::setNextFileName(DisplayedPath());
  EditAndSave([&] { window->menuAction(QStringLiteral("SaveAs1"))->trigger(); });
  ASSERT_EQ(Shown(Kind::SaveDialog).size(), 1);
  EXPECT_EQ(Shown(Kind::SaveDialog)[0].text, DisplayedPath());
  EXPECT_EQ(Sheet().FileName(), path);

  // The same for the open dialog, which starts with the last opened name.
  Prompts::setNextFileName(DisplayedPath());
  window->menuAction(QStringLiteral("Open1"))->trigger();
  EXPECT_EQ(Shown(Kind::OpenDialog)[0].text, DisplayedPath());
  EXPECT_EQ(Errors(), QStringList{});
  EXPECT_EQ(Sheet().FileName(), path);
}

TEST_P(ShiftJisNameTest, RealSaveDialogAcceptedAsShownSavesToTheSameFile) {
  window->FormCreate(path);
  window->show();
  QString offered;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    offered = dialog->selectedFiles().value(0);
    static_cast<QDialog*>(dialog)->accept();  // the dialog's own check of the name runs
  });
  EditAndSave([&] { window->menuAction(QStringLiteral("SaveAs1"))->trigger(); });
  EXPECT_TRUE(offered.contains(QChar::ReplacementCharacter)) << offered.toStdString();
  EXPECT_EQ(Sheet().FileName(), path);
}

TEST_P(ShiftJisNameTest, RecentEntryIsKeptInThePreferenceFileAndOpensTheExactFile) {
  const std::string preferenceFile = folder + "/preferences.reg";
  {
    FilePreferences backend(preferenceFile);
    PreferenceStore store(backend);
    ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
    store.StoreText("Recent0", path);
  }
  // A run that reads the list, opens the entry from the menu and stores the
  // list again at its end.
  {
    FilePreferences backend(preferenceFile);
    MainWindow run(backend);
    run.FormCreate(std::nullopt);
    run.show();
    ASSERT_EQ(run.recentFileActions().size(), 1);
    EXPECT_TRUE(run.recentFileActions()[0]->text().contains(QChar::ReplacementCharacter));
    run.recentFileActions()[0]->trigger();
    EXPECT_EQ(Errors(), QStringList{});
    EXPECT_EQ(run.sheet().FileName(), path);
    EXPECT_EQ(run.sheetView()->text(1, ItemKind::Price), QStringLiteral("110"));
    run.FormDestroy();
  }
  FilePreferences backend(preferenceFile);
  PreferenceStore store(backend);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", false));
  EXPECT_EQ(store.LoadText("Recent0"), path);
  EXPECT_FALSE(store.HasValue("Recent1"));

  // The next start opens it from the menu too.
  FilePreferences again(preferenceFile);
  MainWindow next(again);
  next.FormCreate(std::nullopt);
  ASSERT_EQ(next.recentFileActions().size(), 1);
  next.recentFileActions()[0]->trigger();
  EXPECT_EQ(Errors(), QStringList{});
  EXPECT_EQ(next.sheet().FileName(), path);
}

TEST_P(ShiftJisNameTest, MessagesShowTheNameWithReplacementCharacters) {
  const std::string missing = folder + "/missing" + name;
  window->FormCreate(missing);
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 は開けません.")
                                      .arg(QString::fromUtf8(missing.data(),
                                                             static_cast<qsizetype>(missing.size())))});
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Names, ShiftJisNameTest, ::testing::ValuesIn(kShiftJisNames),
                         [](const auto& info) { return std::string(info.param.label); });

// --- files that are not regular files -----------------------------------------

enum class Via { CommandLine, OpenCommand };

struct OddFileCase {
  const char* label;
  const char* kind;  // "pipe", "folder" or "device"
  Via via;
};

class NonRegularDocumentTest : public MainWindowTest,
                               public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(NonRegularDocumentTest, IsRefusedWithTheOpenMessageAndNothingWaits) {
  const std::string kind = GetParam().kind;
  std::string path;
  if (kind == "device") {
    path = "/dev/null";  // reads as an empty file, which no document is
  } else {
    path = StdPath(QStringLiteral("odd.kr"));
    if (kind == "pipe") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("odd.kr")));
    }
  }
  {
    PipeWatchdog watchdog(path);
    if (GetParam().via == Via::CommandLine) {
      window->FormCreate(path);
    } else {
      Start();
      Prompts::setNextFileName(QString::fromStdString(path));
      window->menuAction(QStringLiteral("Open1"))->trigger();
    }
    if (kind == "pipe") {
      EXPECT_FALSE(watchdog.Fired()) << "the open waited for a writer";
    }
  }
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(QString::fromStdString(path))});
  EXPECT_TRUE(Shown(Kind::Notice).isEmpty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll"));
  EXPECT_TRUE(window->recentFileActions().isEmpty());
  EXPECT_TRUE(Sheet().FileName().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NonRegularDocumentTest,
    ::testing::Values(OddFileCase{"PipeOnTheCommandLine", "pipe", Via::CommandLine},
                      OddFileCase{"PipeByTheOpenCommand", "pipe", Via::OpenCommand},
                      OddFileCase{"FolderOnTheCommandLine", "folder", Via::CommandLine},
                      OddFileCase{"FolderByTheOpenCommand", "folder", Via::OpenCommand},
                      OddFileCase{"DeviceOnTheCommandLine", "device", Via::CommandLine}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kr::ui::test
