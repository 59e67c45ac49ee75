#include "ui/platform/ReaderNotice.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace kr::ui {

namespace {

// A notification in the window, named by its words. It stands in no list
// of children: a reader meets it only as it shows.
class Notice : public QAccessibleInterface {
 public:
  Notice(QWidget* window, QString words) : window_(window), words_(std::move(words)) {}

  bool isValid() const override { return !window_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? words_ : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return window_ ? window_->frameGeometry() : QRect(); }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }

 private:
  QPointer<QWidget> window_;
  QString words_;
};

}  // namespace

void TellScreenReader(QWidget* widget, const QString& words) {
  if (!QAccessible::isActive() || words.isEmpty()) return;
  // Each notice is an object of its own: a reader asks for its name after
  // it has shown, and one object renamed would give a reader the name it
  // read before. The last few stay, for a reader that is slow to ask.
  static std::deque<QAccessible::Id> kept;
  constexpr std::size_t kKept = 8;
  auto* notice = new Notice(widget->window(), words);
  kept.push_back(QAccessible::registerAccessibleInterface(notice));
  QAccessibleEvent shown(notice, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  while (kept.size() > kKept) {
    QAccessible::deleteAccessibleInterface(kept.front());
    kept.pop_front();
  }
}

}  // namespace kr::ui
