// A label drawn as a link (blue, underlined, under a hand cursor) that runs
// its handler when it is clicked, or, like a link in a browser, when Tab has
// brought the keyboard to it and Enter or Space is pressed. It shows a focus
// frame while it has the keyboard, and a screen reader is told of it as a
// link that can be pressed (ui/prompts/AccessibleControls.h).
#pragma once

#include <QLabel>
#include <functional>

namespace kr::ui {

class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  LinkLabel(const QString& text, QWidget* parent, std::function<void()> onActivate);

  // Follows the link: runs the handler.
  void activate();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> onActivate_;
};

}  // namespace kr::ui
