// The common-part dialog "共通部分": pedigree, approximate body
// weight and notes, the three TAB-joined pieces of the sheet's CommonPart.
// One instance lives for the whole run; every showing loads the pieces from
// the sheet and every closing, whichever way (OK, Enter, Esc, the close box),
// stores them back and leaves the document modified. Nothing is discarded,
// so what is typed is as good as entered: it is stored into the sheet a
// moment after each change too, where a recovery copy takes it up while the
// dialog is still open. The changes of one showing are one step of the
// document's history.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>
#include <array>

#include "sheet/ResultSheet.h"
#include "ui/document/Document.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kr::ui {

class Composition;

// The notes field: Enter starts a new line, Tab moves on, and characters that
// Shift-JIS cannot hold are refused as they are typed, committed by an input
// method, pasted or dropped (the JIS forms are turned into their Windows
// forms on the way in).
class NotesEdit : public QPlainTextEdit {
 public:
  explicit NotesEdit(QWidget* parent = nullptr);

  // Shows `text`, wrapping at word boundaries unless it holds a very long
  // unbroken run (then anywhere, which takes time in proportion to its
  // length, not to its square).
  void showNotes(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};

// The memo shows the notes' CR LF pairs as line breaks; these turn the one
// form into the other.
QString NotesForDisplay(const QString& stored);
QString NotesForStore(const QString& shown);

class SubDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SubDialog(Document& document, QWidget* parent = nullptr);

  // btnNacro: shows the dialog modally and returns once it has closed.
  void btnNacro();

  // FormClose, also reached through accept() and reject().
  void done(int result) override;

  // Whether typed text is waiting to go into the sheet (the timer runs).
  bool storePending() const { return storeTimer_.isActive(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  // Stores the fields' text when it differs from what was stored last.
  void storeTyped();
  void storePieces(const std::array<QString, 3>& now);

  // How long after a change the typed text goes into the sheet.
  static constexpr int kStoreDelay = 200;  // milliseconds

  Document& document_;
  ResultSheet& sheet_;
  // The pieces as loaded and as the fields first showed them: a field the
  // user left alone gives back its exact bytes.
  std::array<Bytes, 3> loaded_;
  std::array<QString, 3> shown_;
  std::array<QString, 3> stored_;  // the fields' text last stored into the sheet
  QTimer storeTimer_;
  std::array<Composition*, 3> compositions_{};  // of the three fields
  bool loadedForShowing_ = false;

  QLabel* Label1;
  QLineEdit* Edit1;
  QLabel* Label3;
  QLineEdit* Edit2;
  QLabel* Label4;
  QLabel* Label2;
  NotesEdit* Memo1;
  QPushButton* BitBtn1;
};

}  // namespace kr::ui
