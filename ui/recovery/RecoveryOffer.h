// At start, offers the recovery copies of windows that ended without saving
// (the copies themselves are RecoveryWriter.h's).
//
// A copy whose lock no running process holds is an orphan: its window ended
// without saving. Each orphan is offered in a question (newest first); はい
// puts it into the sheet, いいえ moves it aside into old/ (the ten most recent
// moved-aside copies are kept), キャンセル leaves it for the next start. Once
// one copy has been restored, the others wait for the next start. A damaged
// copy (a pipe or another file that is no copy included: nothing waits for
// it) is moved aside as well, with one message for all of them. A copy of
// another user's is left alone, unread and unmentioned. A lock without a copy
// that no running window holds is removed.
//
// The folder is Kanaroll's own: a symbolic link in it (a copy, a lock, old/)
// is never followed, moved or removed, and one message names them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace kr::ui {

class RecoveryWriter;

class RecoveryOffer {
 public:
  // Puts a document's bytes into the sheet under its path, modified
  // (FileCommands::Restore); false when the bytes are no document.
  using Restore = std::function<bool(const std::string& path, std::string_view document)>;

  // `window` is the parent of the questions and messages; `writer` is this
  // window's own, which takes a restored copy over.
  RecoveryOffer(QWidget* window, RecoveryWriter& writer, Restore restore);

  void run();

 private:
  QWidget* window_;
  RecoveryWriter& writer_;
  Restore restore_;
};

}  // namespace kr::ui
