#include "ui/dialogs/SubDialog.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <string_view>

#include "sheet/TextFields.h"
#include "ui/platform/Cp932.h"
#include "ui/look/DialogLook.h"
#include "ui/prompts/Composition.h"

namespace kr::ui {

namespace {

// Text ready for the notes, or nullopt when Shift-JIS cannot hold it. A NUL
// is refused too: a document's text ends at its first NUL, so everything
// after it would be gone at the next open.
std::optional<QString> Acceptable(const QString& text) {
  if (text.contains(QChar(u'\0'))) return std::nullopt;
  QString mapped = ToWindowsForms(text);
  if (Cp932Length(mapped) < 0) return std::nullopt;
  return mapped;
}

// Whether a box's validator would refuse its whole text as it stands.
bool Refuses(const QLineEdit* edit) {
  QString text = edit->text();
  int pos = 0;
  return edit->validator()->validate(text, pos) == QValidator::Invalid;
}

void Refuse() { QApplication::beep(); }

// Notes up to this size are shown whole and can be edited. Qt builds a text
// block for every line and lays out a line as a whole, so larger notes would
// keep the dialog from showing for seconds, and so would a very long line
// (a word of a megabyte takes half a second, and as long again for each key
// typed into it): their first part is shown read-only, and the notes keep
// their bytes.
constexpr std::size_t kNotesShownWhole = 1024 * 1024;
constexpr std::size_t kLongestLineShownWhole = 64 * 1024;
constexpr std::size_t kNotesPreview = 64 * 1024;

// Whether a line of the notes is longer than kLongestLineShownWhole bytes.
bool HasLongLine(std::string_view notes) {
  while (notes.size() > kLongestLineShownWhole) {
    const std::size_t end = notes.find('\n');
    if (end == std::string_view::npos || end > kLongestLineShownWhole) return true;
    notes.remove_prefix(end + 1);
  }
  return false;
}

// Breaking a line at word boundaries looks for the end of the word on every
// line, which takes time that grows with the square of an unbroken run's
// length; past this many characters the notes break anywhere instead.
constexpr qsizetype kLongestWord = 2000;

bool HasLongWord(const QString& text) {
  qsizetype run = 0;
  for (QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongestWord) return true;
  }
  return false;
}

// The length of the longest start of `bytes`, at most `limit` bytes, that
// ends on a character boundary.
std::size_t CharacterPrefix(const Bytes& bytes, std::size_t limit) {
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t next = end + (IsLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return std::min(end, bytes.size());
}

}  // namespace

NotesEdit::NotesEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void NotesEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Keys without printable text (arrows, Enter, Backspace, short-cuts) go
  // their usual way.
  if (text.isEmpty() || text.at(0).unicode() < 0x20 || text == QStringLiteral("\x7F")) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  const std::optional<QString> ok = Acceptable(text);
  if (!ok) {
    Refuse();
    event->accept();
    return;
  }
  if (*ok == text) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  insertPlainText(*ok);
  event->accept();
}

void NotesEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) {
    const std::optional<QString> ok = Acceptable(event->commitString());
    if (!ok) {
      Refuse();
      QInputMethodEvent dropped(event->preeditString(), event->attributes());
      dropped.setCommitString(QString(), event->replacementStart(), event->replacementLength());
      QPlainTextEdit::inputMethodEvent(&dropped);
      return;
    }
    if (*ok != event->commitString())
      event->setCommitString(*ok, event->replacementStart(), event->replacementLength());
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void NotesEdit::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  QString text = source->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const std::optional<QString> ok = Acceptable(text);
  if (!ok) {
    Refuse();
    return;
  }
  if (HasLongWord(*ok)) setWordWrapMode(QTextOption::WrapAnywhere);
  insertPlainText(*ok);
}

void NotesEdit::showNotes(const QString& text) {
  setWordWrapMode(HasLongWord(text) ? QTextOption::WrapAnywhere
                                    : QTextOption::WrapAtWordBoundaryOrAnywhere);
  setPlainText(text);
}

QString NotesForDisplay(const QString& stored) {
  QString shown = stored;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QString NotesForStore(const QString& shown) {
  QString stored = shown;
  stored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return stored;
}

SubDialog::SubDialog(Document& document, QWidget* parent)
    : QDialog(parent), document_(document), sheet_(document.sheet()) {
  SetUpForm(this, "frmSub", QStringLiteral("共通部分"), Border::ToolWindow, 472, 264);

  Label1 = PlaceLabel(new QLabel(QStringLiteral("配合"), this), "Label1", 8, 8, 24, 12);
  Edit1 = Place(new QLineEdit(this), "Edit1", 8, 24, 433, 20);
  Label3 = PlaceLabel(new QLabel(QStringLiteral("だいたいの馬体重"), this), "Label3", 8, 56, 92, 12);
  Edit2 = Place(new QLineEdit(this), "Edit2", 8, 72, 73, 20);
  Label4 = PlaceLabel(new QLabel(QStringLiteral("Kg"), this), "Label4", 88, 72, 13, 12);
  Label2 = PlaceLabel(new QLabel(QStringLiteral("備考とか適当にメモる所"), this), "Label2", 8, 94,
                      122, 12);
  Memo1 = Place(new NotesEdit(this), "Memo1", 8, 112, 433, 73);
  BitBtn1 = Place(new QPushButton(QStringLiteral("OK"), this), "BitBtn1", 168, 216, 129, 33);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn1->setDefault(true);

  // Any characters Shift-JIS can hold, without a length limit, but no TAB,
  // line break, NUL or other control character, as in the grid's cells: a
  // TAB would split the piece at the next showing, and a line break or a
  // NUL would not come back from the document.
  for (QLineEdit* edit : {Edit1, Edit2}) edit->setValidator(new Cp932Validator(-1, edit));
  compositions_ = {new Composition(Edit1), new Composition(Edit2), new Composition(Memo1)};

  // A screen reader names each field after its label.
  Label1->setBuddy(Edit1);
  Label3->setBuddy(Edit2);
  Label2->setBuddy(Memo1);
  // The weight's unit, which stands after the field, is said after its
  // value.
  Edit2->setAccessibleDescription(Label4->text());

  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Memo1);
  setTabOrder(Memo1, BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  // What is typed here is as good as entered (closing is the only way out
  // of the dialog): it goes into the sheet shortly after each change, so a
  // recovery copy holds it even while the dialog is still open.
  storeTimer_.setSingleShot(true);
  storeTimer_.setInterval(kStoreDelay);
  connect(&storeTimer_, &QTimer::timeout, this, &SubDialog::storeTyped);
  const auto typed = [this] {
    if (loadedForShowing_) storeTimer_.start();
  };
  connect(Edit1, &QLineEdit::textChanged, this, typed);
  connect(Edit2, &QLineEdit::textChanged, this, typed);
  connect(Memo1, &QPlainTextEdit::textChanged, this, typed);
}

void SubDialog::btnNacro() { exec(); }

void SubDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // shown again by the window system
  CenterOnScreen(this);
  FormShow();
}

void SubDialog::FormShow() {
  document_.commonPartDialogShown();
  Bytes rest = sheet_.CommonPart();
  loaded_[0] = TakeField(rest);
  loaded_[1] = TakeField(rest);
  loaded_[2] = std::move(rest);

  // Very large notes, and notes with a very long line, show their start
  // only; see kNotesShownWhole.
  const bool large = loaded_[2].size() > kNotesShownWhole;
  const bool preview = large || HasLongLine(loaded_[2]);
  const std::string_view notes =
      preview ? std::string_view(loaded_[2]).substr(0, CharacterPrefix(loaded_[2], kNotesPreview))
              : std::string_view(loaded_[2]);
  Edit1->setText(FromCp932(loaded_[0]));
  Edit2->setText(FromCp932(loaded_[1]));
  Memo1->showNotes(NotesForDisplay(FromCp932(notes)));
  shown_ = {Edit1->text(), Edit2->text(), Memo1->toPlainText()};
  stored_ = shown_;

  // A piece whose bytes are not valid Shift-JIS cannot be shown as it is,
  // and a box cannot be edited when its text holds what the box refuses (a
  // line break from a document edited elsewhere): such a piece stays
  // read-only and keeps its bytes.
  const QString damaged = QStringLiteral("シフトJISとして正しくないバイトを含むため、この欄は編集できません");
  const QString refused = QStringLiteral("この欄に入力できない文字(改行など)を含むため、編集できません");
  const auto lock = [&](auto* field, const Bytes& piece, bool refusedText) {
    const bool valid = IsValidCp932(piece);
    field->setReadOnly(!valid || refusedText);
    field->setToolTip(!valid ? damaged : refusedText ? refused : QString());
  };
  lock(Edit1, loaded_[0], Refuses(Edit1));
  lock(Edit2, loaded_[1], Refuses(Edit2));
  if (preview) {
    Memo1->setReadOnly(true);
    Memo1->setToolTip(large ? QStringLiteral("備考が大きいため先頭の一部だけを表示しています。この欄は編集できません")
                            : QStringLiteral("備考に非常に長い行があるため先頭の一部だけを表示しています。この欄は編集できません"));
  } else {
    lock(Memo1, loaded_[2], loaded_[2].find('\0') != Bytes::npos);
  }
  Edit1->setFocus();
  loadedForShowing_ = true;
}

void SubDialog::storeTyped() {
  if (!loadedForShowing_) return;
  const std::array<QString, 3> now = {Edit1->text(), Edit2->text(), Memo1->toPlainText()};
  if (now == stored_) return;
  storePieces(now);
}

void SubDialog::FormClose() {
  // Text still being composed is typed text too, whichever way the dialog
  // closes (the close box leaves the input method composing).
  for (Composition* composition : compositions_) composition->commit();
  storeTimer_.stop();
  storePieces({Edit1->text(), Edit2->text(), Memo1->toPlainText()});
  loadedForShowing_ = false;
  document_.commonPartDialogClosed();
}

void SubDialog::storePieces(const std::array<QString, 3>& now) {
  // Only the pieces the player changed are encoded; the others are taken
  // from what was loaded, copied once into the common part (notes can be
  // tens of megabytes).
  std::array<std::optional<Bytes>, 3> typed;
  std::size_t size = 2;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    // The fields refuse what Shift-JIS cannot hold, so this always encodes.
    if (now[i] != shown_[i]) typed[i] = ToCp932(i == 2 ? NotesForStore(now[i]) : now[i]);
    size += typed[i] ? typed[i]->size() : loaded_[i].size();
  }
  Bytes common;
  common.reserve(size);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    common += typed[i] ? *typed[i] : loaded_[i];
    if (i + 1 < typed.size()) common += '\t';
  }
  document_.history().editCommonPart(std::move(common));
  stored_ = now;
}

void SubDialog::done(int result) {
  if (loadedForShowing_) FormClose();
  QDialog::done(result);
}

}  // namespace kr::ui
