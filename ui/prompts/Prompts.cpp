/*
 * Shows message boxes, questions and the file, colour and input dialogs, or answers them from
 * queues filled in advance. A call that asks something first goes through Record(), then takes the
 * next queued answer of its kind, and opens a real dialog only when that queue is empty. Notices,
 * errors and beeps have no answer to take; the recording switch silences them instead. Queues,
 * switches and log live in one process-wide object, so what one caller queues stays there until a
 * prompt takes it or reset() clears it.
 */
#include "ui/prompts/Prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <deque>

#include "ui/look/DialogLook.h"
#include "ui/prompts/InputBox.h"

namespace kr::ui {

namespace {

// Each queue is first in, first out, and independent of the others. In the optional ones a nullopt
// element is a queued cancel, whereas an empty queue lets the real dialog open.
struct Queued {
  std::deque<Answer> answers;
  std::deque<std::optional<QString>> fileNames;
  std::deque<std::optional<QString>> inputs;
  std::deque<std::optional<QColor>> colors;
  // Silences message boxes and the beep, but not questions: with an empty queue these still open a
  // dialog and wait.
  bool recording = false;
  // Separate from recording, so the log can be kept while real boxes appear.
  bool keepingRecord = false;
  QList<Prompts::Shown> shown;
};

Queued& State() {
  static Queued state;
  return state;
}

// The result tells whether something was queued, not whether it holds a value: a queued cancel
// returns true with out set to nullopt. An empty queue leaves out untouched.
template <typename T>
bool TakeNext(std::deque<T>& queue, T& out) {
  if (queue.empty()) return false;
  out = std::move(queue.front());
  queue.pop_front();
  return true;
}

// Callers run this before looking at their queue, so prompts answered in advance are logged too.
void Record(Prompts::Shown::Kind kind, const QString& caption, const QString& text,
            const QString& folder = {}) {
  if (State().keepingRecord) State().shown.append(Prompts::Shown{kind, caption, text, folder});
}

// A message box that stands in the middle of the screen when its parent's
// window is not shown yet.
class MessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not move the box.
    if (!event->spontaneous()) CenterWithoutShownParent(this);
  }
};

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  MessageBox box(icon, Prompts::applicationTitle(), text, QMessageBox::Ok, parent);
  box.setObjectName(icon == QMessageBox::Critical ? QStringLiteral("ErrorBox")
                                                  : QStringLiteral("NoticeBox"));
  FitCaptionBar(&box);
  box.exec();
}

std::optional<QString> RunFileDialog(QWidget* parent, FileDialogOptions& options, bool save) {
  QFileDialog dialog(parent, options.title);
  dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  // Choosing an existing file to save onto asks first whether to replace it:
  // the dialog's own question (Qt's, in Japanese from its translation, or the
  // system's in its native dialog). No keeps the dialog open.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setNameFilters(options.filters);
  if (!options.selectedFilter.isEmpty()) dialog.selectNameFilter(options.selectedFilter);
  dialog.setDefaultSuffix(options.defaultSuffix);
  // A document's dialog starts in its folder with its name selected (the
  // native Windows dialog keeps only the name of a full path given to
  // selectFile, and would show the working folder).
  dialog.setDirectory(Prompts::fileDialogFolder(options));
  if (!options.initialPath.isEmpty()) dialog.selectFile(QFileInfo(options.initialPath).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Written back only on acceptance, so a cancelled dialog leaves the caller's filter as it was.
  options.selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString Prompts::applicationTitle() { return QStringLiteral("DSPS用名前替え支援ツールKanaroll"); }

Answer Prompts::question(QWidget* parent, const QString& caption, const QString& text) {
  Record(Shown::Question, caption, text);
  Answer answer;
  if (TakeNext(State().answers, answer)) return answer;

  MessageBox box(QMessageBox::Question, caption, text,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("QuestionBox"));
  FitCaptionBar(&box);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
  box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
  box.setDefaultButton(QMessageBox::Yes);
  // Esc and the close box end up as Cancel, so dismissing the question never counts as No.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

void Prompts::notice(QWidget* parent, const QString& text) {
  Record(Shown::Notice, applicationTitle(), text);
  if (State().recording) return;
  ShowMessage(parent, QMessageBox::NoIcon, text);
}

void Prompts::error(QWidget* parent, const QString& text) {
  Record(Shown::Error, applicationTitle(), text);
  if (State().recording) return;
  ShowMessage(parent, QMessageBox::Critical, text);
}

// With an initial path of /docs/a.txt this gives /docs, whether or not the file exists. Without a
// path it is the documents folder if that is a directory, otherwise the home folder.
QString Prompts::fileDialogFolder(const FileDialogOptions& options) {
  if (!options.initialPath.isEmpty()) return QFileInfo(options.initialPath).absolutePath();
  // Never wherever the program happened to be started from.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

std::optional<QString> Prompts::openFileName(QWidget* parent, FileDialogOptions& options) {
  Record(Shown::OpenDialog, options.title, options.initialPath, fileDialogFolder(options));
  std::optional<QString> path;
  // A queued name returns without touching options, so selectedFilter changes only through a real
  // dialog.
  if (TakeNext(State().fileNames, path)) return path;
  return RunFileDialog(parent, options, false);
}

// Draws on the same queue as openFileName, so names must be queued in the order the two are
// called.
std::optional<QString> Prompts::saveFileName(QWidget* parent, FileDialogOptions& options) {
  Record(Shown::SaveDialog, options.title, options.initialPath, fileDialogFolder(options));
  std::optional<QString> path;
  if (TakeNext(State().fileNames, path)) return path;
  return RunFileDialog(parent, options, true);
}

std::optional<QString> Prompts::inputBox(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& initial,
                                         int maxBytes) {
  // A run of one question: the temporary, and its box with it, is destroyed once the answer is
  // returned.
  return InputRun(parent, maxBytes).ask(caption, prompt, initial);
}

Prompts::InputRun::InputRun(QWidget* parent, int maxBytes)
    : box_(std::make_unique<InputBox>(parent, maxBytes)) {}

// Defined here because destroying the unique_ptr needs InputBox as a complete type.
Prompts::InputRun::~InputRun() = default;

std::optional<QString> Prompts::InputRun::ask(const QString& caption, const QString& prompt,
                                              const QString& initial) {
  Record(Shown::InputBox, caption, prompt);
  std::optional<QString> text;
  // A queued answer returns before the box is touched. A queued cancel therefore does not end the
  // run as a real Cancel does: the next ask() can still open the box.
  if (TakeNext(State().inputs, text)) return text;
  box_->setQuestion(caption, prompt, initial);
  return box_->ask();
}

void Prompts::beep() {
  Record(Shown::Beep, QString(), QString());
  if (!State().recording) QApplication::beep();
}

std::optional<QColor> Prompts::chooseColor(QWidget* parent, const QColor& initial) {
  // The initial colour is logged as text, for example #ff0000 for pure red.
  Record(Shown::ColorChooser, QString(), initial.name());
  std::optional<QColor> color;
  if (TakeNext(State().colors, color)) return color;
  QColorDialog dialog(initial, parent);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

void Prompts::setNextAnswer(Answer answer) { State().answers.push_back(answer); }
void Prompts::setNextFileName(std::optional<QString> path) {
  State().fileNames.push_back(std::move(path));
}
void Prompts::setNextInput(std::optional<QString> text) { State().inputs.push_back(std::move(text)); }
void Prompts::setNextColor(std::optional<QColor> color) { State().colors.push_back(color); }
void Prompts::setRecording(bool on) { State().recording = on; }
void Prompts::setKeepingRecord(bool on) { State().keepingRecord = on; }
const QList<Prompts::Shown>& Prompts::shown() { return State().shown; }

// Both switches keep their setting; only the queues and the log are emptied.
void Prompts::reset() {
  Queued& s = State();
  s.answers.clear();
  s.fileNames.clear();
  s.inputs.clear();
  s.colors.clear();
  s.shown.clear();
}

// True while a queued answer has not been taken by a prompt; the log does not count.
bool Prompts::hasPendingAnswers() {
  const Queued& s = State();
  return !s.answers.empty() || !s.fileNames.empty() || !s.inputs.empty() || !s.colors.empty();
}

}  // namespace kr::ui
