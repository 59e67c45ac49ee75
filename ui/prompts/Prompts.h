// Every message box, question, file dialog, input box and colour chooser of
// Kanaroll goes through this one seam. The production side shows the real Qt
// dialog; a test queues the next answer with the setNext...() calls, and the
// queued answer is taken instead of showing anything. A call whose kind has
// no queued answer shows the real dialog (tests drive it through
// QApplication::activeModalWidget()).
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "files/Answer.h"
#include "sheet/Constants.h"

class QWidget;

namespace kr::ui {

class InputBox;

using Answer = kr::Answer;

struct FileDialogOptions {
  QString title;
  QString initialPath;     // preset file name (may be empty); see fileDialogFolder()
  QStringList filters;     // e.g. {"名前替えファイル(*.kr)", "すべてのファイル(*.*)"}
  QString selectedFilter;  // in/out: the filter last chosen in this dialog
  QString defaultSuffix;   // "kr": appended to a typed name without one
  bool mustExist = false;  // open dialogs: only an existing file may be chosen
};

class Prompts {
 public:
  // The application title: the caption of error boxes and notices.
  static QString applicationTitle();

  // The unsaved-changes question and any other Yes/No/Cancel question:
  // question icon, Yes as the default button.
  static Answer question(QWidget* parent, const QString& caption, const QString& text);
  // A plain notice: application title as caption, no icon, one OK button.
  static void notice(QWidget* parent, const QString& text);
  // The error box: stop icon, application title as caption, one OK button,
  // `text` already carrying the full-stop rule.
  static void error(QWidget* parent, const QString& text);

  // File dialogs: the chosen path, or nullopt when cancelled. `options`
  // selectedFilter is updated with the entry the user chose. The save dialog
  // asks before it gives the path of an existing file (its own question,
  // answered within the dialog), so a path it returns may be written over.
  static std::optional<QString> openFileName(QWidget* parent, FileDialogOptions& options);
  static std::optional<QString> saveFileName(QWidget* parent, FileDialogOptions& options);
  // The folder a file dialog starts in: the preset file's, or with no name
  // yet the user's Documents folder (on Windows the known folder), or the
  // home folder where there is no Documents folder.
  static QString fileDialogFolder(const FileDialogOptions& options);

  // The input box: caption, prompt, initial value (wholly selected), typing
  // limited to `maxBytes` CP932 bytes, buttons "OK" and "ｷｬﾝｾﾙ". One
  // question; a run of them goes through InputRun.
  static std::optional<QString> inputBox(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& initial,
                                         int maxBytes = kAnswerLengthLimit);

  // A run of questions in one input box, which stays up between them (see
  // InputBox): each ask() is one inputBox(), answered from the test side's
  // queue like it. The box is made with the run, so that keys typed before
  // it shows go to the first question; it goes with the run.
  class InputRun {
   public:
    explicit InputRun(QWidget* parent, int maxBytes = kAnswerLengthLimit);
    ~InputRun();
    InputRun(const InputRun&) = delete;
    InputRun& operator=(const InputRun&) = delete;
    std::optional<QString> ask(const QString& caption, const QString& prompt, const QString& initial);

   private:
    std::unique_ptr<InputBox> box_;
  };

  // The sign that an edit field refused what the user gave it.
  static void beep();

  // The colour chooser, starting from `initial`; nullopt when cancelled.
  static std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial);

  // --- the test side ---------------------------------------------------
  static void setNextAnswer(Answer answer);           // question()
  // open/saveFileName (nullopt = cancel). A queued path stands for a choice
  // the player has confirmed: the save dialog's question before replacing
  // an existing file is the dialog's own and is not asked here.
  static void setNextFileName(std::optional<QString> path);
  static void setNextInput(std::optional<QString> text);     // inputBox (nullopt = cancel)
  static void setNextColor(std::optional<QColor> color);     // chooseColor (nullopt = cancel)
  // Notices, errors and beeps are recorded instead of given while recording
  // is on.
  static void setRecording(bool on);
  // Whether shown() keeps a record of every dialog asked for: off in the
  // program, where nothing is to be remembered; the widget tests turn it on.
  static void setKeepingRecord(bool on);
  struct Shown {
    enum Kind { Notice, Error, Question, OpenDialog, SaveDialog, InputBox, ColorChooser, Beep } kind;
    QString caption;
    QString text;  // message, prompt, or the dialog's initial path/value
    QString folder = {};  // where a file dialog starts
  };
  static const QList<Shown>& shown();
  // Forgets queued answers and the record of what was shown.
  static void reset();
  // Whether any queued answer is still unused (a test ends with none left).
  static bool hasPendingAnswers();
};

}  // namespace kr::ui
