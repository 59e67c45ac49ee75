#include "ui/look/DialogLook.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QLayout>
#include <QFontInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace kr::ui {

QFont KanarollFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                    QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(pixelSize);
  return font;
}

void SetUpForm(QWidget* form, const char* name, const QString& caption, Border border, int width,
               int height) {
  form->setObjectName(QString::fromLatin1(name));
  form->setWindowTitle(caption);
  // CustomizeWindowHint turns off the default title bar buttons, so just the hints listed here
  // apply.
  form->setWindowFlags((border == Border::ToolWindow ? Qt::Tool : Qt::Dialog) |
                       Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  form->setFont(KanarollFont());
  form->resize(width, height);
  KeepFixedSize(form);
}

void KeepFixedSize(QWidget* window) {
  Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
  flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
  window->setWindowFlags(flags);
  // A layout recomputes the size from its contents, so it overrides the width and height given to
  // SetUpForm().
  if (QLayout* layout = window->layout())
    layout->setSizeConstraint(QLayout::SetFixedSize);
  else
    window->setFixedSize(window->size());
}

void FitTextToWidth(QLabel* label) {
  label->setWordWrap(false);
  QFont font = label->font();
  const QRect room = label->contentsRect();
  const auto fits = [&] {
    // The ink of the last letter may reach past its advance (italics).
    const QFontMetrics metrics(font, label);
    const QString text = label->text();
    // right() is the last ink column, so adding 1 makes it a width: ink ending at column 60 with
    // an advance of 59 needs 61 pixels.
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1) <=
               room.width() &&
           metrics.height() <= room.height();
  };
  while (!fits() && font.pixelSize() > 1) font.setPixelSize(font.pixelSize() - 1);
  label->setFont(font);
}

void FitTextToWidth(QPushButton* button) {
  // The button's own idea of the room it needs: its style's margins and
  // frame around the text.
  QFont font = button->font();
  const auto fits = [&] {
    // The probe has no parent to inherit from, so font and style are copied by hand.
    QPushButton probe(button->text());
    probe.setFont(font);
    probe.setStyle(button->style());
    return probe.sizeHint().width() <= button->width();
  };
  if (fits()) return;
  // A font set in points reports a pixel size of -1; QFontInfo then gives the size really used.
  const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  // From 12 this tries 11, 10, 9 and 8. Text still too wide at 8 stays at 8.
  for (int smaller = size - 1; smaller >= 8; --smaller) {
    font.setPixelSize(smaller);
    if (fits()) break;
  }
  button->setFont(font);
}

int CaptionBarWidth(const QString& title) {
  // The platform's caption font where it names one (Windows does), else the
  // program's.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The icon and three buttons are about as wide as the bar is high, which
  // is a little more than the text's height; and a margin at each end.
  const int bar = metrics.height() + 6;
  return metrics.horizontalAdvance(title) + 4 * bar + 2 * metrics.averageCharWidth();
}

void FitCaptionBar(QMessageBox* box) {
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  if (!grid) return;
  // A row of no height as wide as the caption needs: the box keeps at least
  // the width of its layout.
  const int margins = grid->contentsMargins().left() + grid->contentsMargins().right();
  const int width = std::max(0, CaptionBarWidth(box->windowTitle()) - margins);
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                std::max(1, grid->columnCount()));
}

void KeepBelowTitle(QGroupBox* group) {
  group->ensurePolished();
  const QList<QWidget*> controls = group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (controls.isEmpty()) return;
  int top = std::numeric_limits<int>::max();
  for (const QWidget* control : controls) top = std::min(top, control->y());
  // The group's contents start below its title and frame line.
  const int down = group->contentsRect().top() - top;
  if (down <= 0) return;
  for (QWidget* control : controls) control->move(control->x(), control->y() + down);
  group->resize(group->width(), group->height() + down);
}

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
  const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
  if (fits(path)) return path;
  const QString ellipsis(QChar(0x2026));
  // Where the separators stand.
  const QRegularExpression separator(QStringLiteral("[/\\\\]"));
  QList<qsizetype> cuts;
  for (qsizetype at = path.indexOf(separator); at >= 0; at = path.indexOf(separator, at + 1)) cuts << at;
  // The head runs to the first separator after some text: "/tmp/",
  // "C:\\", "//server/" (a root's separators belong to it).
  qsizetype first = 0;
  while (first < cuts.size() && cuts[first] <= first) ++first;
  const QString head = first < cuts.size() ? path.left(cuts[first] + 1) : QString();
  // The head, "…", and as many of the last pieces as fit, from the file
  // name on (each tail starts at a separator after the head's).
  for (qsizetype tail = first + 1; tail < cuts.size(); ++tail) {
    const QString shortened = head + ellipsis + path.mid(cuts[tail]);
    if (fits(shortened)) return shortened;
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}

namespace {

void CenterOn(QWidget* window, QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace

void CenterOnScreen(QWidget* window) { CenterOn(window, window->screen()); }

void CenterWithoutShownParent(QWidget* dialog) {
  QWidget* parent = dialog->parentWidget();
  if (parent && parent->window()->isVisible()) return;
  CenterOn(dialog, parent ? parent->window()->screen() : dialog->screen());
}

void FitOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // resize() sets the size without the frame, so the frame is taken off the free area first.
  const QSize frame = window->frameGeometry().size() - window->size();
  const QSize size = window->size().boundedTo(area.size() - frame);
  if (size != window->size()) window->resize(size);
  const QRect outer = window->frameGeometry();
  // With a free area from 0 to 999 and a window 300 wide, the largest left is 700. The inner max
  // keeps clamp's bounds in order when the window is wider than the area; it then starts at the
  // area's left edge.
  const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  if (left != outer.left() || top != outer.top()) window->move(left, top);
}

QLabel* PlaceLabel(QLabel* label, const char* name, int left, int top, int width, int height) {
  Place(label, name, left, top, width, height);
  const int needed = label->sizeHint().width();
  // Wrapped labels keep their width, since they break lines instead. The text must be set before
  // this call.
  if (!label->wordWrap() && needed > width) label->resize(needed, height);
  return label;
}

}  // namespace kr::ui
