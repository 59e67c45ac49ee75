// What a single-line field of Kanaroll takes when text arrives in one piece
// (a paste, a drop, an input method's commit), shared by the sheet's editor
// and the guided entry's input box. Windows' one-line edit field is the
// convention players know:
// - the text replaces the selection at the caret;
// - a paste or a drop of several lines gives its first line;
// - number fields take full-width digits and signs as ASCII and drop the
//   blanks (half- and full-width) around a pasted value;
// - a TAB or another control character, or a character CP932 cannot hold,
//   refuses the whole text, with a beep;
// - what would pass the field's byte limit is cut from the arriving text's
//   own end, at a character boundary; the field's own text stays whole.
#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QMenu;

namespace kr::ui {

enum class Arrival { Paste, Commit };

// What of `text` goes into a field that has `room` CP932 bytes left beside
// the text that stays. nullopt when the text is refused or nothing of it
// fits. Converts no more than `room` characters, whatever the text's length;
// the rest of its line is only looked up (Cp932CanHold), so a paste of a
// megabyte takes a fraction of a millisecond.
std::optional<QString> FitArrival(const QString& text, int room, Arrival arrival, bool number);

// Watches one line edit and puts every paste, drop and input-method commit
// through FitArrival; a refusal beeps (Prompts::beep).
class InsertionRules : public QObject {
 public:
  struct Field {
    // How many CP932 bytes may arrive with `kept` standing in the field
    // (negative when nothing may).
    std::function<int(const QString& kept)> room;
    // Whether the field holds a number now.
    std::function<bool()> number = [] { return false; };
    // Called with true just before a paste goes in, with false after it.
    std::function<void(bool)> pasting = [](bool) {};
    // Changes to the context menu, given after its paste entry is taken over.
    std::function<void(QMenu*)> adjustMenu = [](QMenu*) {};
  };
  InsertionRules(QLineEdit* edit, Field field);

  // Puts `text` in place of the selection at the caret, as far as the rules
  // let it; false, after a beep, when it is refused.
  bool insert(const QString& text);
  // Inserts the clipboard's text (or the selection's, on X11).
  bool paste(QClipboard::Mode mode = QClipboard::Clipboard);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool fitCommit(QEvent* event);
  bool fitDrop(QEvent* event);
  bool showMenu(QEvent* event);

  QLineEdit* edit_;
  Field field_;
  bool resending_ = false;
};

}  // namespace kr::ui
