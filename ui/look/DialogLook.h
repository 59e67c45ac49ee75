// The look shared by Kanaroll's dialogs: the 12-pixel Japanese proportional
// font and the placement centred on the screen.
#pragma once

#include <QFont>
#include <QString>

class QGroupBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QWidget;

namespace kr::ui {

// "ＭＳ Ｐゴシック" at `pixelSize`, or the nearest Japanese proportional
// gothic the system has (IPA P Gothic on Debian).
QFont KanarollFont(int pixelSize = 12);

// The caption bar of a form: a fixed dialog border, or the small one of a
// tool window; either way only the close box and no resizing.
enum class Border { Dialog, ToolWindow };

// Names a form, gives it its caption, border, fixed client size (see
// KeepFixedSize) and the Kanaroll font.
void SetUpForm(QWidget* form, const char* name, const QString& caption, Border border, int width,
               int height);

// Makes a top-level window keep its size: a window with a layout keeps the
// size the layout asks for, any other the size it has now. On Windows such a
// window has a thin dialog frame that cannot be dragged and no maximise box
// (Windows gives every window both unless it is marked as a fixed-size
// dialog: dragged or maximised it would only show empty space); elsewhere
// the window manager is told that the size is fixed. Call it once the
// window's controls (and layout) are in place, before it is shown.
void KeepFixedSize(QWidget* window);

// Moves a top-level window so that it stands in the middle of its screen.
void CenterOnScreen(QWidget* window);

// Centres a dialog on the screen that its parent's window uses when that
// window is not shown (at start, before the main window is), or on its own
// screen when it has no parent. Qt would place it over the hidden window,
// whose place is not settled yet (the top-left corner). A dialog whose
// parent window is shown stays where Qt puts it, over that window. Call it
// from the dialog's showEvent, after the base class's.
void CenterWithoutShownParent(QWidget* dialog);

// Makes a top-level window, frame and all, no larger than the free area of
// its screen (without the task bar) and moves it wholly into that area.
// The frame is known once the window has been shown: call it before showing
// (for the size) and again after.
void FitOnScreen(QWidget* window);

// How wide a window must be for its caption bar to show `title` whole: the
// title in the caption's bold font, with room for the window icon and three
// caption buttons beside it (a window manager that does not say which font
// it uses is taken to use one no larger than the program's).
int CaptionBarWidth(const QString& title);

// Makes a message box at least wide enough for its caption bar to show its
// title whole (Qt sizes a box to its text alone, and a caption bar cuts a
// longer title: "DSPS用名前…ルKanaroll").
void FitCaptionBar(QMessageBox* box);

// Moves the controls of a titled group box down, all by the same distance,
// as far as the style draws the group's frame and title lower than a
// Windows group box does (its frame line would cross the first control
// placed at the Windows position); the group grows by as much.
void KeepBelowTitle(QGroupBox* group);

// A path shortened in its middle, as Windows programs show long paths in
// their menus: when it is wider than `width` in `metrics`, the folders
// between its first one and its file name give way to "…" (as many as
// needed, from the middle out), and only a file name too long by itself is
// cut in its own middle.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

// Names a control and gives it its place: left, top, width, height.
template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Makes a one-line label show its whole text within its width: the font
// keeps its size when the text fits and is made smaller until it does when
// not (a font the system puts in for the one asked for may run wider).
void FitTextToWidth(QLabel* label);
// The same for a push button of fixed width.
void FitTextToWidth(QPushButton* button);

// The same for a label, which grows to the right when the font needs more
// room than the given width (labels size themselves to their text).
QLabel* PlaceLabel(QLabel* label, const char* name, int left, int top, int width, int height);

}  // namespace kr::ui
