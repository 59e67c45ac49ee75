#include "ui/dialogs/VersionDialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "ui/look/DialogLook.h"
#include "ui/prompts/LinkLabel.h"
#include "ui/prompts/LinkOpener.h"
#include "ui/Version.h"

namespace kr::ui {

namespace {

QLabel* TitleLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = KanarollFont(21);
  f.setBold(true);
  f.setItalic(true);
  label->setFont(f);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

// A caption whose right edge stays at `right` however wide the font draws it.
QLabel* RightEndedLabel(QLabel* label, const char* name, int left, int top, int width, int height) {
  PlaceLabel(label, name, left, top, width, height);
  // Uses the width the label has after PlaceLabel, so it must follow that call. With left 32 and
  // width 70 the right edge is 102; a label 80 wide moves to x = 22.
  label->move(left + width - label->width(), top);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  return label;
}

}  // namespace

VersionDialog::VersionDialog(QWidget* parent) : QDialog(parent) {
  SetUpForm(this, "frmVer", QStringLiteral("バージョン情報"), Border::ToolWindow, 312, 213);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(silver);
  setAutoFillBackground(true);

  Bevel1 = Place(new QFrame(this), "Bevel1", 16, 16, 289, 57);
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Label1 = Place(TitleLabel(QStringLiteral("DSPS用名前替え支援ツール"), this), "Label1", 24, 24, 272, 23);
  Label7 = Place(TitleLabel(QStringLiteral("Kanaroll Ver1.07"), this), "Label7", 24, 48, 265, 23);
  Label6 = PlaceLabel(new QLabel(QString::fromUtf8(kRightsNotice), this), "Label6", 40, 80, 264, 12);
  Label2 = RightEndedLabel(new QLabel(QStringLiteral("ＨｏｍｅＰａｇｅ："), this), "Label2", 32, 112,
                           70, 12);
  Label4 = PlaceLabel(new LinkLabel(QString::fromUtf8(kHomePageAddress), this, [this] { Label4Click(); }),
                      "Label4", 112, 112, 182, 12);
  Label3 = RightEndedLabel(new QLabel(QStringLiteral("Ｍａｉｌ："), this), "Label3", 72, 136, 30, 12);
  Label5 = PlaceLabel(new LinkLabel(QString::fromUtf8(kMailAddress), this, [this] { Label5Click(); }),
                      "Label5", 112, 136, 78, 12);
  BitBtn1 = Place(new QPushButton(QStringLiteral("OK"), this), "BitBtn1", 112, 168, 97, 33);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn1->setDefault(true);
  BitBtn1->setFocus();
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // OK first, then the two links.
  setTabOrder(BitBtn1, Label4);
  setTabOrder(Label4, Label5);

  // What a screen reader says as the dialog opens: its title and its lines,
  // the tool's name and version included. (Orca reads out only the labels
  // of a dialog that have three words or more, which Japanese lines never
  // have, and reads the dialog's description when no such label is left:
  // the lines are the dialog's own labels, and its description says them
  // all.)
  QStringList lines;
  for (QLabel* line : {Label1, Label7, Label6}) {
    lines << line->text();
    line->setBuddy(this);
  }
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
  // Each caption names the link beside it.
  Label2->setBuddy(Label4);
  Label3->setBuddy(Label5);
}

void VersionDialog::showEvent(QShowEvent* event) {
  // Measured on the screen the dialog shows on.
  for (QLabel* title : {Label1, Label7}) FitTextToWidth(title);
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as restoring a minimised window, and
  // leaves the box where the user put it.
  if (!event->spontaneous()) CenterOnScreen(this);
}

void VersionDialog::Label4Click() {
  // The parts are joined without a separator, so the constant must bring its own trailing slash.
  OpenLink(QString::fromUtf8(kHomePageAddress) + QStringLiteral("index.html"));
}

void VersionDialog::Label5Click() {
  OpenLink(QStringLiteral("mailto:") + QString::fromUtf8(kMailAddress));
}

void VersionDialog::About1Click(QWidget* parent) {
  VersionDialog dialog(parent);
  dialog.exec();
}

}  // namespace kr::ui
