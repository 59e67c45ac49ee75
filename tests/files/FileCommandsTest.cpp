/*
 * Drives FileCommands (open, save, save as, the question on closing, restore) with fakes in place
 * of the dialogs, the disk and the window. The three fakes append to one shared log, so a test can
 * compare the whole order of effects, such as read, recent list, caption, sheet replaced. A test
 * queues the dialog answers first, runs a command, then compares the log, the sheet and the view.
 * Answers left in a queue fail it in TearDown, and a dialog with no answer queued fails it at
 * once. Tables at the end check the path helpers.
 */
#include "files/FileCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Error.h"
#include "files/ResultFormat.h"
#include "tests/files/PieceSource.h"

namespace kr {
namespace {

using Log = std::vector<std::string>;

// Dialogs answered from queues; every call is logged.
class FakeDialogs : public FileDialogs {
 public:
  explicit FakeDialogs(Log& log) : log_(log) {}
  // Filled before the command runs and taken from the front, one entry for each dialog shown. In
  // the two choice queues a nullopt entry is a dialog that the user cancels, which is not the same
  // as an empty queue.
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> openChoices;
  std::deque<std::optional<std::string>> saveChoices;

  Answer AskSaveChanges() override {
    log_.push_back("ask");
    return Next(answers, Answer::Cancel, "question");
  }
  std::optional<std::string> ChooseOpenFile(const std::string& initial) override {
    log_.push_back("open-dialog:" + initial);
    return Next(openChoices, std::optional<std::string>(), "open dialog");
  }
  std::optional<std::string> ChooseSaveFile(const std::string& initial) override {
    log_.push_back("save-dialog:" + initial);
    return Next(saveChoices, std::optional<std::string>(), "save dialog");
  }
  void ShowNotResultFile() override { log_.push_back("notice"); }

 private:
  // The queued answer; an unexpected dialog fails the test and cancels.
  template <typename T>
  static T Next(std::deque<T>& queue, T cancel, const char* what) {
    // EXPECT records the failure but does not leave the function, so the empty queue needs its own
    // return: front() on an empty deque is undefined. With the cancel value the command can run to
    // its end and the test still reports its other differences.
    EXPECT_FALSE(queue.empty()) << "unexpected " << what;
    if (queue.empty()) return cancel;
    T next = queue.front();
    queue.pop_front();
    return next;
  }

  Log& log_;
};

// An in-memory file system with failing paths.
class FakeFiles : public DocumentFiles {
 public:
  explicit FakeFiles(Log& log) : log_(log) {}
  std::map<std::string, Bytes> files;
  std::set<std::string> unwritable;  // creation fails
  std::set<std::string> shortWrite;  // fails after a part was written
  std::size_t bytesRead = 0;  // by every reader of a file so far

  std::unique_ptr<DocumentSource> OpenForReading(const std::string& path) override {
    // Logged before the lookup, so an open that fails still shows in the log as an attempt.
    log_.push_back("read:" + path);
    auto it = files.find(path);
    if (it == files.end()) throw Error(FormatMessage(kCannotOpenMessage, path));
    // The source views the stored bytes without copying them, so this entry of files must stay
    // unchanged for as long as the source lives.
    return std::make_unique<Source>(it->second, bytesRead);
  }
  void WriteAll(const std::string& path, const Bytes& bytes) override {
    // Logged before either failure, so a failed write leaves its entry too. Both throws come
    // before the assignment below, so whatever the path held earlier stays in files.
    log_.push_back("write:" + path);
    if (unwritable.count(path)) throw Error(FormatMessage(kCannotCreateMessage, path));
    if (shortWrite.count(path)) throw Error(std::string(kWriteErrorMessage));
    files[path] = bytes;
  }

 private:
  // A file's bytes, read in pieces as from a disk; counts them when done.
  class Source : public test::PieceSource {
   public:
    Source(std::string_view bytes, std::size_t& bytesRead) : PieceSource(bytes, 64 * 1024), bytesRead_(bytesRead) {}
    // The count is added only when the reader lets go of the source, so bytesRead is complete once
    // the command has returned or thrown, not while it reads.
    ~Source() override { bytesRead_ += BytesRead(); }

   private:
    std::size_t& bytesRead_;
  };

  Log& log_;
};

// Keeps Modified as the window's document does: a replaced sheet (its
// notice, logged as "replaced") is modified until it matches its file.
class FakeView : public DocumentView, private ResultSheet::Listener {
 public:
  // The sheet is handed this object's address, so the sheet must outlive the view, and the
  // destructor has to take the listener off again.
  FakeView(Log& log, ResultSheet& sheet) : log_(log), sheet_(sheet) { sheet_.AddListener(this); }
  ~FakeView() { sheet_.RemoveListener(this); }
  std::string caption{kPlainCaption};
  std::vector<std::string> recent;
  bool modified = false;

  void SetCaption(const std::string& text) override {
    log_.push_back("caption:" + text);
    caption = text;
  }
  void AddRecentFile(const std::string& path) override {
    log_.push_back("recent:" + path);
    recent.insert(recent.begin(), path);
  }
  bool Modified() const override { return modified; }
  // Has to come after the sheet was replaced: SheetReplaced sets modified, so a call made before
  // it would be undone and a freshly opened document would count as changed.
  void DocumentMatchesFile() override { modified = false; }

 private:
  // Edits of a cell or of the common part leave modified alone here. A test that wants unsaved
  // changes sets view.modified itself, and one that edits without doing so has a sheet that asks
  // no question.
  void ItemChanged(int, ItemKind, const Bytes&) override {}
  void CommonPartChanged(const Bytes&) override {}
  void SheetReplaced() override {
    log_.push_back("replaced");
    modified = true;
  }

  Log& log_;
  ResultSheet& sheet_;
};

// A four-column document whose row 0 price is `price` and common part `common`.
Bytes Document(const std::string& price, const std::string& common = "") {
  ResultSheet sheet;
  sheet.SetItem(0, ItemKind::Price, price);
  sheet.SetCommonPart(common);
  return DocumentText(sheet);
}

class FileCommandsTest : public ::testing::Test {
 protected:
  // The order of these members matters. The fakes keep references to log, and the view also to
  // sheet, so both are declared first; commands is built from all the others and comes last.
  // Destruction runs backwards, so the view can still take its listener off a living sheet.
  Log log;
  ResultSheet sheet;
  FakeDialogs dialogs{log};
  FakeFiles files{log};
  FakeView view{log, sheet};
  FileCommands commands{sheet, dialogs, files, view, PathStyle::Posix};

  // Two result documents and one text that is none. A path that is not listed here, such as
  // /docs/missing.kr, fails to open.
  void SetUp() override {
    files.files["/docs/good.kr"] = Document("120", "pedigree\t480\tnotes");
    files.files["/docs/other.kr"] = Document("99");
    files.files["/docs/plain.txt"] = "just some text\n";
  }
  // A sheet with unsaved changes to a document already on disk.
  void EditedDocument(const std::string& path) {
    // The name is set on the sheet alone, so view.caption stays at the plain caption. Tests use
    // this to see that a command which failed or was cancelled did not touch the caption.
    sheet.SetFileName(path);
    sheet.SetItem(5, ItemKind::Price, "77");
    view.modified = true;
  }
  void ExpectNoPendingAnswers() {
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_TRUE(dialogs.openChoices.empty());
    EXPECT_TRUE(dialogs.saveChoices.empty());
  }
  // A queued answer that no dialog took means that a question the test expected was never asked,
  // so this fails the test even where its log is not compared.
  void TearDown() override { ExpectNoPendingAnswers(); }
};

TEST_F(FileCommandsTest, OpenWithoutChangesAsksNothingAndLoadsTheDocument) {
  // This edit does not set view.modified, so the open has nothing to ask about and the value is
  // lost without a question.
  sheet.SetItem(5, ItemKind::Price, "77");  // replaced by the open
  dialogs.openChoices = {"/docs/good.kr"};
  commands.Open(Sender::Control);

  // The path joins the recent list after the read and before the sheet changes. The "replaced"
  // notice comes last and sets modified, so the false checked below shows that the view was told
  // of the match after it.
  EXPECT_EQ(log, (Log{"open-dialog:", "read:/docs/good.kr", "recent:/docs/good.kr",
                      "caption:Kanaroll  good.kr", "replaced"}));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "120");
  EXPECT_EQ(sheet.Item(5, ItemKind::Price), "");
  EXPECT_EQ(sheet.CommonPart(), "pedigree\t480\tnotes");
  EXPECT_EQ(sheet.FileName(), "/docs/good.kr");
  EXPECT_FALSE(view.modified);
  EXPECT_EQ(commands.OpenFileName(), "/docs/good.kr");
  // The file is read once, to its end.
  EXPECT_EQ(files.bytesRead, files.files["/docs/good.kr"].size());
}

TEST_F(FileCommandsTest, OpenDialogStartsWithTheLastPathOpened) {
  // The second dialog is cancelled, so its one log entry shows the preset path and that nothing
  // was read after it.
  dialogs.openChoices = {"/docs/good.kr", std::nullopt};
  commands.Open(Sender::Control);
  log.clear();
  commands.Open(Sender::Control);
  EXPECT_EQ(log, (Log{"open-dialog:/docs/good.kr"}));
}

// No open choice is queued, so a dialog shown by mistake would fail the test as unexpected.
TEST_F(FileCommandsTest, OpenFromTheMainWindowReadsTheSetPathWithoutADialog) {
  commands.SetOpenFileName("/docs/good.kr");
  commands.Open(Sender::MainWindow);
  EXPECT_EQ(log.front(), "read:/docs/good.kr");
  EXPECT_EQ(sheet.FileName(), "/docs/good.kr");
}

// Every answer of the question in Open, with and without a file name, and
// the dialogs' results that follow.
struct OpenQuestionCase {
  const char* name;
  Answer answer;
  bool hasFileName;                          // the edited sheet was saved before
  std::optional<std::string> saveChoice;     // Save As dialog (never-saved sheet, Yes)
  std::optional<std::string> openChoice;     // open dialog
  // Also steers the test: an "open-dialog:" entry in it makes the test queue openChoice. A case
  // that expects no open dialog can therefore leave openChoice empty without an unused answer
  // failing it in TearDown.
  Log expectedLog;
  bool expectedModified;
  std::string expectedFileName;
};

class OpenQuestionTest : public FileCommandsTest,
                         public ::testing::WithParamInterface<OpenQuestionCase> {};

TEST_P(OpenQuestionTest, FollowsTheAnswer) {
  const OpenQuestionCase& c = GetParam();
  // Both branches make the same unsaved edit; they differ only in the file name. Without one, the
  // Yes answer has to go through the save dialog before anything can be written.
  if (c.hasFileName) {
    EditedDocument("/docs/other.kr");
  } else {
    sheet.SetItem(5, ItemKind::Price, "77");
    view.modified = true;
  }
  dialogs.answers = {c.answer};
  // Queued only where the save dialog is due. In the other cases the choice would stay in the
  // queue and fail the test in TearDown.
  if (c.answer == Answer::Yes && !c.hasFileName) dialogs.saveChoices = {c.saveChoice};
  // Answered only where the case expects the open dialog; any other showing
  // fails as unexpected.
  if (std::find(c.expectedLog.begin(), c.expectedLog.end(), "open-dialog:") != c.expectedLog.end())
    dialogs.openChoices = {c.openChoice};

  commands.Open(Sender::Control);

  EXPECT_EQ(log, c.expectedLog);
  EXPECT_EQ(view.modified, c.expectedModified);
  EXPECT_EQ(sheet.FileName(), c.expectedFileName);
  // Unsaved work is still in the sheet.
  if (c.expectedModified) EXPECT_EQ(sheet.Item(5, ItemKind::Price), "77");
}

// The log of a successful open from the read onwards; the cases put the question, and a save if
// there was one, in front of it.
const Log kOpenGood{"read:/docs/good.kr", "recent:/docs/good.kr", "caption:Kanaroll  good.kr",
                    "replaced"};

// Takes its first list by value, so the entries can be appended to that copy and kOpenGood stays
// whole for the other cases.
Log Concat(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenQuestionTest,
    ::testing::Values(
        OpenQuestionCase{"CancelStops", Answer::Cancel, true, std::nullopt, std::nullopt,
                         {"ask"}, true, "/docs/other.kr"},
        OpenQuestionCase{"NoThenCancelledDialogKeepsModified", Answer::No, true, std::nullopt,
                         std::nullopt, {"ask", "open-dialog:"}, true, "/docs/other.kr"},
        OpenQuestionCase{"NoThenOpen", Answer::No, true, std::nullopt, "/docs/good.kr",
                         Concat({"ask", "open-dialog:"}, kOpenGood), false, "/docs/good.kr"},
        OpenQuestionCase{"YesSavesThenOpens", Answer::Yes, true, std::nullopt, "/docs/good.kr",
                         Concat({"ask", "write:/docs/other.kr", "recent:/docs/other.kr",
                                 "open-dialog:"},
                                kOpenGood),
                         false, "/docs/good.kr"},
        OpenQuestionCase{"YesOnANewSheetWithSaveAsCancelledStops", Answer::Yes, false,
                         std::nullopt, std::nullopt, {"ask", "save-dialog:"}, true, ""},
        OpenQuestionCase{"YesOnANewSheetSavesUnderTheChosenName", Answer::Yes, false,
                         "/docs/new.kr", std::nullopt,
                         {"ask", "save-dialog:", "caption:Kanaroll  new.kr", "write:/docs/new.kr",
                          "recent:/docs/new.kr", "open-dialog:"},
                         false, "/docs/new.kr"},
        OpenQuestionCase{"YesSavesThenOpenCancelled", Answer::Yes, true, std::nullopt,
                         std::nullopt,
                         {"ask", "write:/docs/other.kr", "recent:/docs/other.kr", "open-dialog:"},
                         false, "/docs/other.kr"},
        OpenQuestionCase{"NoOnANewSheetThenOpenCancelledKeepsModified", Answer::No, false,
                         std::nullopt, std::nullopt, {"ask", "open-dialog:"}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, OpenEndsWhenTheSaveOfTheYesAnswerFails) {
  EditedDocument("/docs/locked.kr");
  files.unwritable.insert("/docs/locked.kr");
  // Only the question has an answer queued. If Open went on to its dialog after the failed save,
  // that dialog would fail the test.
  dialogs.answers = {Answer::Yes};
  try {
    commands.Open(Sender::Control);
    FAIL() << "the failed save must end the open";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "ﾌｧｲﾙ /docs/locked.kr を作成できません");
  }
  // No "recent:" entry follows the write, so a path joins the recent list only once its save has
  // succeeded.
  EXPECT_EQ(log, (Log{"ask", "write:/docs/locked.kr"}));
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(sheet.Item(5, ItemKind::Price), "77");
}

TEST_F(FileCommandsTest, UnreadableFileChangesNothing) {
  EditedDocument("/docs/other.kr");
  dialogs.answers = {Answer::No};
  dialogs.openChoices = {"/docs/missing.kr"};
  try {
    commands.Open(Sender::Control);
    FAIL() << "expected an error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "ﾌｧｲﾙ /docs/missing.kr は開けません");
  }
  // The error leaves Open at the read, ahead of the recent list, the caption and the sheet, so
  // there is nothing to roll back.
  EXPECT_EQ(log, (Log{"ask", "open-dialog:", "read:/docs/missing.kr"}));
  EXPECT_TRUE(view.recent.empty());
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(sheet.FileName(), "/docs/other.kr");
  EXPECT_EQ(view.caption, "Kanaroll");
  EXPECT_EQ(sheet.Item(5, ItemKind::Price), "77");
}

TEST_F(FileCommandsTest, NotAResultFileHeadsTheRecentListAndChangesNothingElse) {
  EditedDocument("/docs/other.kr");
  sheet.SetCommonPart("kept");
  dialogs.answers = {Answer::No};
  dialogs.openChoices = {"/docs/plain.txt"};
  commands.Open(Sender::Control);

  // The path is listed because the file could be read, before its text turned out to be no result
  // document. Compare the missing file, which fails at the read and is not listed.
  EXPECT_EQ(log, (Log{"ask", "open-dialog:", "read:/docs/plain.txt", "recent:/docs/plain.txt",
                      "notice"}));
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(sheet.FileName(), "/docs/other.kr");
  EXPECT_EQ(view.caption, "Kanaroll");
  EXPECT_EQ(sheet.Item(5, ItemKind::Price), "77");
  EXPECT_EQ(sheet.CommonPart(), "kept");

  // Save still writes to the earlier document.
  log.clear();
  commands.Save();
  EXPECT_EQ(log, (Log{"write:/docs/other.kr", "recent:/docs/other.kr"}));
  EXPECT_EQ(files.files["/docs/other.kr"], DocumentText(sheet));
}

TEST_F(FileCommandsTest, DocumentsUpToTheFormatsLimitOpenAndLargerOnesAreRefused) {
  Bytes exact = Document("1");
  // Filler after the last row belongs to the common part. The letter x is neither a TAB nor a line
  // break, so reading changes no length, and the common part comes out as the limit less the size
  // of the short document.
  exact.append(kMaxDocumentBytes - exact.size(), 'x');
  files.files["/docs/exact.kr"] = exact;
  // One byte over the limit, the smallest size that has to be refused.
  files.files["/docs/huge.kr"] = exact + "x";

  commands.SetOpenFileName("/docs/huge.kr");
  try {
    commands.Open(Sender::MainWindow);
    FAIL() << "expected the size error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), kDocumentTooLargeMessage);
  }
  EXPECT_TRUE(view.recent.empty());
  EXPECT_EQ(sheet.FileName(), "");
  // Its size says so before a byte is read.
  EXPECT_EQ(files.bytesRead, 0u);

  commands.SetOpenFileName("/docs/exact.kr");
  commands.Open(Sender::MainWindow);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "1");
  EXPECT_EQ(sheet.CommonPart().size(), kMaxDocumentBytes - Document("1").size());
}

// The write comes before the recent list, and modified is cleared only by a save that succeeded.
TEST_F(FileCommandsTest, SaveWritesTheDocumentAndClearsModified) {
  EditedDocument("/docs/other.kr");
  sheet.SetCommonPart("a\tb\tc");
  commands.Save();
  EXPECT_EQ(log, (Log{"write:/docs/other.kr", "recent:/docs/other.kr"}));
  EXPECT_EQ(files.files["/docs/other.kr"], DocumentText(sheet));
  EXPECT_FALSE(view.modified);
}

TEST_F(FileCommandsTest, SaveOfANewSheetRunsSaveAsWithAnEmptyName) {
  view.modified = true;
  dialogs.saveChoices = {std::nullopt};
  commands.Save();
  // The dialog starts with an empty name because the sheet has none. After the cancel nothing else
  // is logged, so neither the caption nor the disk was touched.
  EXPECT_EQ(log, (Log{"save-dialog:"}));
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(sheet.FileName(), "");
  EXPECT_EQ(view.caption, "Kanaroll");
}

TEST_F(FileCommandsTest, SaveAsPresetsTheCurrentNameAndReplacesAnExistingFile) {
  EditedDocument("/docs/other.kr");
  dialogs.saveChoices = {"/docs/good.kr"};
  commands.SaveAs();
  // The new name is already in the caption when the write starts. The file that stood at
  // /docs/good.kr is overwritten, and the commands log no question of their own about it.
  EXPECT_EQ(log, (Log{"save-dialog:/docs/other.kr", "caption:Kanaroll  good.kr",
                      "write:/docs/good.kr", "recent:/docs/good.kr"}));
  EXPECT_EQ(files.files["/docs/good.kr"], DocumentText(sheet));
  EXPECT_EQ(sheet.FileName(), "/docs/good.kr");
  EXPECT_FALSE(view.modified);
}

TEST_F(FileCommandsTest, FailedWritesKeepModifiedAndTheNewNameAfterSaveAs) {
  struct Case {
    const char* path;
    bool shortWrite;
    std::string message;
  };
  for (const Case& c : {Case{"/ro/a.kr", false, "ﾌｧｲﾙ /ro/a.kr を作成できません"},
                        Case{"/full/b.kr", true, "ｽﾄﾘｰﾑへの書き込みｴﾗｰ"}}) {
    SCOPED_TRACE(c.path);
    // Each pass starts afresh: the one before left its own path as the sheet's file name, and
    // EditedDocument sets it back to /docs/other.kr.
    log.clear();
    EditedDocument("/docs/other.kr");
    (c.shortWrite ? files.shortWrite : files.unwritable).insert(c.path);
    dialogs.saveChoices = {c.path};
    try {
      commands.SaveAs();
      ADD_FAILURE() << "expected an error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_TRUE(view.modified);
    // Save As takes the new name before it writes and does not take it back on an error, so a
    // following Save would go to this path. Modified stays set, as no file holds the changes.
    EXPECT_EQ(sheet.FileName(), c.path);
    EXPECT_EQ(view.caption, DocumentCaption(c.path, PathStyle::Posix));
    EXPECT_TRUE(view.recent.empty());
  }
}

struct CloseCase {
  const char* name;
  bool modified;
  // Empty when no question is expected; then no answer is queued and a question would fail the
  // test.
  std::optional<Answer> answer;
  bool hasFileName;
  std::optional<std::string> saveChoice;
  bool expectedClose;
  Log expectedLog;
};

class CloseQueryTest : public FileCommandsTest,
                       public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQueryTest, FollowsTheAnswer) {
  const CloseCase& c = GetParam();
  if (c.hasFileName) sheet.SetFileName("/docs/other.kr");
  view.modified = c.modified;
  // Comparing an empty optional with Answer::Yes below gives false, so the case without a question
  // queues no save choice either.
  if (c.answer) dialogs.answers = {*c.answer};
  if (c.answer == Answer::Yes && !c.hasFileName) dialogs.saveChoices = {c.saveChoice};
  // True lets the window close. It comes from an unmodified sheet, from No, or from Yes with a
  // save that went through; Cancel, or a save dialog that is cancelled, gives false.
  EXPECT_EQ(commands.CloseQuery(), c.expectedClose);
  EXPECT_EQ(log, c.expectedLog);
  // A window that stays open still has its unsaved changes.
  if (!c.expectedClose) EXPECT_TRUE(view.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseQueryTest,
    ::testing::Values(
        CloseCase{"UnmodifiedClosesWithoutAsking", false, std::nullopt, true, std::nullopt, true,
                  {}},
        CloseCase{"CancelKeepsTheWindow", true, Answer::Cancel, true, std::nullopt, false,
                  {"ask"}},
        CloseCase{"NoClosesWithoutSaving", true, Answer::No, true, std::nullopt, true, {"ask"}},
        CloseCase{"YesSavesAndCloses", true, Answer::Yes, true, std::nullopt, true,
                  {"ask", "write:/docs/other.kr", "recent:/docs/other.kr"}},
        CloseCase{"YesWithSaveAsCancelledKeepsTheWindow", true, Answer::Yes, false,
                  std::nullopt, false, {"ask", "save-dialog:"}},
        CloseCase{"YesWithSaveAsSavesAndCloses", true, Answer::Yes, false, "/docs/n.kr", true,
                  {"ask", "save-dialog:", "caption:Kanaroll  n.kr", "write:/docs/n.kr",
                   "recent:/docs/n.kr"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, CloseQueryReportsAFailedSave) {
  EditedDocument("/docs/locked.kr");
  files.unwritable.insert("/docs/locked.kr");
  dialogs.answers = {Answer::Yes};
  // A failed save leaves CloseQuery as an exception, not as false, so the caller gets the error
  // and has no result on which to close.
  EXPECT_THROW(commands.CloseQuery(), Error);
  EXPECT_TRUE(view.modified);
}

// A kept copy goes back into the sheet as the document it belongs to, still
// to be saved: nothing is read, asked or added to the recent list.
struct RestoreCase {
  const char* name;
  std::string path;
  std::string expectedCaption;
};
// GoogleTest finds this function through the namespace of its argument and uses it to print a
// parameter. Without it the struct would be shown as raw bytes.
void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

class RestoreTest : public FileCommandsTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, FillsTheSheetUnderThePathAndLeavesItModified) {
  const RestoreCase& c = GetParam();
  sheet.SetFileName("/docs/other.kr");
  sheet.SetItem(5, ItemKind::Price, "77");  // replaced by the copy
  ASSERT_TRUE(commands.Restore(c.path, Document("120", "pedigree\t480\tnotes")));

  // The log has no "read:", "ask" or "recent:" entry. The "replaced" notice sets modified, and
  // since the view is never told that the document matches a file, it stays set.
  EXPECT_EQ(log, (Log{"caption:" + c.expectedCaption, "replaced"}));
  EXPECT_EQ(view.caption, c.expectedCaption);
  EXPECT_EQ(sheet.FileName(), c.path);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "120");
  EXPECT_EQ(sheet.Item(5, ItemKind::Price), "");
  EXPECT_EQ(sheet.CommonPart(), "pedigree\t480\tnotes");
  EXPECT_TRUE(view.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RestoreTest,
    ::testing::Values(RestoreCase{"Saved", "/docs/good.kr", "Kanaroll  good.kr"},
                      RestoreCase{"NeverSaved", "", "Kanaroll"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, RestoreKeepsLineBreaksInTheNotesWhereAnOpenTurnsThemIntoTabs) {
  // The notes hold a CR LF of their own while the rows end in a lone LF; the notes must come back
  // byte for byte.
  ASSERT_TRUE(commands.Restore("", Document("1", "ped\t470\tfirst\r\nsecond")));
  EXPECT_EQ(sheet.CommonPart(), "ped\t470\tfirst\r\nsecond");
  // Bytes the writer never makes (CR LF line ends) come back as an open reads them.
  Bytes crLf;
  // Turns 72 line ends, those of the header and the 71 rows, from LF into CR LF. These notes have
  // no line break, so only the rows' form differs from what the writer makes.
  for (const char c : Document("2", "ped\t470\tnotes")) crLf += c == '\n' ? "\r\n" : std::string(1, c);
  ASSERT_TRUE(commands.Restore("", crLf));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "2");
  EXPECT_EQ(sheet.CommonPart(), "ped\t470\tnotes");
}

TEST_F(FileCommandsTest, RestoreOfBytesThatAreNoDocumentChangesNothing) {
  EditedDocument("/docs/other.kr");
  // False means that the bytes were no result document. The given path is not taken over either:
  // the sheet keeps its name, and no caption or notice is logged.
  EXPECT_FALSE(commands.Restore("/docs/plain.txt", "just some text\n"));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(sheet.FileName(), "/docs/other.kr");
  EXPECT_EQ(sheet.Item(5, ItemKind::Price), "77");
  EXPECT_TRUE(view.modified);
}

struct NamePartCase {
  PathStyle style;
  std::string path;
  std::string expected;
};

TEST(NamePartTest, FollowsThePlatformsSeparators) {
  // A Posix name starts after the last '/', a Windows name after the last backslash or colon, so
  // "a/b.kr" stays whole there. A path that ends in a separator has an empty name. Searching byte
  // by byte works for UTF-8, as the bytes of a multi-byte character are all 0x80 or higher and
  // cannot look like a separator.
  const NamePartCase cases[] = {
      {PathStyle::Posix, "/home/u/data.kr", "data.kr"},
      {PathStyle::Posix, "data.kr", "data.kr"},
      {PathStyle::Posix, "/a/b\\c:d.kr", "b\\c:d.kr"},  // backslash and colon are name bytes
      {PathStyle::Posix, "/dir/", ""},
      {PathStyle::Windows, "C:\\horse\\data.kr", "data.kr"},
      {PathStyle::Windows, "C:data.kr", "data.kr"},
      {PathStyle::Windows, "a/b.kr", "a/b.kr"},
      // Windows paths are UTF-8: Japanese names, also those whose Shift-JIS
      // form ends in 0x5C (表, ソ, 能), stay whole.
      {PathStyle::Windows, "C:\\馬\\表.kr", "表.kr"},
      {PathStyle::Windows, "C:\\ソ能\\y.kr", "y.kr"},
      {PathStyle::Windows, "\\\\server\\share\\表表", "表表"},
      {PathStyle::Windows, "C:\\ｶ\\n.kr", "n.kr"},
      {PathStyle::Windows, "C:\\dir\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NamePart(c.path, c.style), c.expected) << c.path;
  }
  EXPECT_EQ(DocumentCaption("C:\\horse\\data.kr", PathStyle::Windows), "Kanaroll  data.kr");
  EXPECT_EQ(DocumentCaption("/horse/data.kr", PathStyle::Posix), "Kanaroll  data.kr");
}

struct AbsolutePathCase {
  PathStyle style;
  std::string path;
  std::string folder;
  std::string expected;
};

TEST(AbsolutePathTest, JoinsRelativeNamesToTheFolderLexically) {
  // Works on the text alone. Posix drops "." and empty parts; Windows also resolves "..", but
  // stops at the root, which is the drive or the share: from \\srv\share\d the first ".." removes
  // d and the second has no effect. "c:x.kr" joins a folder on C: whatever the letter's case,
  // while "D:x.kr" stays as given because the folder is on another drive.
  const AbsolutePathCase cases[] = {
      {PathStyle::Posix, "rel.kr", "/home/u", "/home/u/rel.kr"},
      {PathStyle::Posix, "rel.kr", "/", "/rel.kr"},
      {PathStyle::Posix, "./a//b/./rel.kr", "/home/u/", "/home/u/a/b/rel.kr"},
      // ".." stays: behind a link it need not lead to the folder's parent.
      {PathStyle::Posix, "../rel.kr", "/home/u", "/home/u/../rel.kr"},
      {PathStyle::Posix, "/abs/x.kr", "/home/u", "/abs/x.kr"},
      // Any bytes but '/' are a name's, also those that are not UTF-8.
      {PathStyle::Posix, "a\\b:\xff.kr", "/d\xe9j\xe0", "/d\xe9j\xe0/a\\b:\xff.kr"},
      {PathStyle::Posix, "-x.kr", "/tmp", "/tmp/-x.kr"},
      {PathStyle::Posix, "rel.kr", "", "rel.kr"},  // no working folder: as given
      {PathStyle::Windows, "rel.kr", "C:\\Users\\u", "C:\\Users\\u\\rel.kr"},
      {PathStyle::Windows, ".\\馬/表.kr", "C:\\Users\\u", "C:\\Users\\u\\馬\\表.kr"},
      {PathStyle::Windows, "..\\表.kr", "C:\\u\\sub", "C:\\u\\表.kr"},
      {PathStyle::Windows, "..\\..\\..\\x.kr", "C:\\u", "C:\\x.kr"},  // not past the root
      {PathStyle::Windows, "D:\\x.kr", "C:\\u", "D:\\x.kr"},
      {PathStyle::Windows, "\\\\srv\\share\\x.kr", "C:\\u", "\\\\srv\\share\\x.kr"},
      {PathStyle::Windows, "\\x.kr", "C:\\u", "C:\\x.kr"},
      {PathStyle::Windows, "c:x.kr", "C:\\u", "C:\\u\\x.kr"},
      {PathStyle::Windows, "D:x.kr", "C:\\u", "D:x.kr"},
      {PathStyle::Windows, "x.kr", "\\\\srv\\share", "\\\\srv\\share\\x.kr"},
      {PathStyle::Windows, "\\x.kr", "\\\\srv\\share", "\\x.kr"},
      {PathStyle::Windows, "..\\..\\x.kr", "\\\\srv\\share\\d", "\\\\srv\\share\\x.kr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AbsolutePath(c.path, c.folder, c.style), c.expected) << c.path << " in " << c.folder;
  }
}

}  // namespace
}  // namespace kr
