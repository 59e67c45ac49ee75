#include "ui/dialogs/OptionDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTabWidget>
#include <QValidator>

#include "sheet/TextFields.h"
#include "ui/look/ColorValues.h"
#include "ui/platform/Cp932.h"
#include "ui/look/DialogLook.h"
#include "ui/prompts/AccessibleControls.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {

// The colour being edited, shown as a rounded square. A screen reader hears
// which colour it is from the swatch and from the button that changes it.
class ColorSwatch : public QWidget {
 public:
  ColorSwatch(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {}
  ColorValue color() const { return color_; }
  void setColor(ColorValue color) {
    color_ = color;
    update();
    tell();
  }
  // The button that changes the colour; its description is the colour.
  void setChanger(QWidget* changer) {
    changer_ = changer;
    tell();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(color_, palette()));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.width() / 4;
    painter.drawRoundedRect(box, radius, radius);
  }

 private:
  void tell() {
    const QString name = ColorName(ToQColor(color_, palette()));
    setAccessibleName(caption_ + QStringLiteral("：") + name);
    if (changer_) changer_->setAccessibleDescription(QStringLiteral("現在の色：") + name);
  }

  QString caption_;
  QWidget* changer_ = nullptr;
  ColorValue color_ = 0;
};

namespace {

constexpr int kLatitudeTypedLimit = 4;

// What the latitude field takes as it is typed: a whole number as the
// settings read it (decimal with a sign, or hexadecimal after "$", "x" or
// "0x"), or the start of one, in at most a number of characters. Full-width
// digits and signs, which a Japanese input method types, count as the ASCII
// ones they fold to. A longer text set by the program may stand: a change
// is refused for its length only when it would leave the text longer than
// the limit and no shorter than before.
class LatitudeValidator : public QValidator {
 public:
  // Attach it after the program has set the text: a line edit does not undo
  // changes to a text its validator never accepted.
  LatitudeValidator(int maxChars, QLineEdit* edit)
      : QValidator(edit), max_(maxChars), length_(edit->text().size()) {
    // The line edit holds the changed text already while it validates, so
    // the length before the change is kept here.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { length_ = text.size(); });
  }
  State validate(QString& input, int&) const override {
    input = ToNumberForms(input);  // one for one: the cursor stays valid
    static const QRegularExpression number(
        QStringLiteral("^ *([+-]?[0-9]*|(\\$|x|X|0x|0X)[0-9A-Fa-f]*)$"));
    if (!number.match(input).hasMatch()) return Invalid;
    if (input.size() <= max_ || input.size() < length_) return Acceptable;
    return Invalid;
  }
  void fixup(QString& input) const override { input = ToNumberForms(input); }

 private:
  int max_;
  qsizetype length_;
};

// The latitude field takes numbers only: the input method is off there, as
// in the price cells.
class NumberEdit : public QLineEdit {
 public:
  explicit NumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
  }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
  }
};

// What checking chkKakakuDone does to chkDone, as its description, which a
// screen reader says as the box is reached.
QString CouplingText(const QCheckBox* kakakuDone, const QCheckBox* done) {
  return kakakuDone->isChecked()
             ? done->text() + QStringLiteral("もチェックされ、変更できません")
             : QStringLiteral("チェックすると") + done->text() + QStringLiteral("もチェックされ、変更できなくなります");
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width) {
  return Place(new QCheckBox(caption, parent), name, left, top, width, 17);
}

}  // namespace

OptionDialog::OptionDialog(const Settings& settings, QWidget* parent) : QDialog(parent) {
  SetUpForm(this, "frmOption", QStringLiteral("環境設定"), Border::Dialog, 237, 237);
  coupling_ = new SpokenNote(this);

  auto* panel1 = Place(new QWidget(this), "Panel1", 0, 0, 237, 203);
  PageControl1 = Place(new QTabWidget(panel1), "PageControl1", 5, 5, 227, 193);

  tabHighLight = new QWidget;
  tabHighLight->setObjectName(QStringLiteral("tabHighLight"));
  PageControl1->addTab(tabHighLight, QStringLiteral("設定"));
  grpHighLight = Place(new QGroupBox(tabHighLight), "grpHighLight", 8, 8, 193, 129);
  edtLatitudePrice = Place(new NumberEdit(grpHighLight), "edtLatitudePrice", 16, 24, 57, 20);
  Label1 = PlaceLabel(new QLabel(QStringLiteral("万落ちまで"), grpHighLight), "Label1", 78, 28, 60, 12);
  GroupBox2 = Place(new QGroupBox(QStringLiteral("強調表示色"), grpHighLight), "GroupBox2", 16, 56,
                    105, 65);
  HighlightColor = Place(new ColorSwatch(GroupBox2->title(), GroupBox2), "HighlightColor", 8, 16, 41, 41);
  btnHighlightColorChange =
      Place(new QPushButton(QStringLiteral("変更"), GroupBox2), "btnHighlightColorChange", 56, 24,
            41, 25);
  // What a screen reader says for the fields without a caption of their own.
  Label1->setBuddy(edtLatitudePrice);
  btnHighlightColorChange->setAccessibleName(QStringLiteral("強調表示色を変更"));
  HighlightColor->setChanger(btnHighlightColorChange);
  // Stands over the group's top edge as its title.
  chkHighlight = CheckBox(tabHighLight, "chkHighlight", QStringLiteral("強調表示を有効にする"), 8,
                          8, 137);
  chkHighlight->setAutoFillBackground(true);
  chkHighlight->raise();

  tabMacro = new QWidget;
  tabMacro->setObjectName(QStringLiteral("tabMacro"));
  PageControl1->addTab(tabMacro, QStringLiteral("マクロ互換モード"));
  grpSkip = Place(new QGroupBox(QStringLiteral("入力をとばす項目"), tabMacro), "grpSkip", 8, 8, 193,
                  125);
  chkPrice = CheckBox(grpSkip, "chkPrice", QStringLiteral("価格"), 8, 16, 57);
  chkST = CheckBox(grpSkip, "chkST", QStringLiteral("放牧耐え回数"), 8, 34, 97);
  chkDebut = CheckBox(grpSkip, "chkDebut", QStringLiteral("デビューＯＫ週"), 8, 50, 97);
  chkFirstSP = CheckBox(grpSkip, "chkFirstSP", QStringLiteral("初ＳＰコメ週"), 8, 67, 97);
  chkDone = CheckBox(grpSkip, "chkDone", QStringLiteral("入力済みの項目"), 8, 84, 106);
  chkKakakuDone =
      CheckBox(grpSkip, "chkKakakuDone", QStringLiteral("価格入力済みの文字の項目"), 8, 101, 169);
  chkAutoSave = CheckBox(tabMacro, "chkAutoSave", QStringLiteral("項目入力ごとに自動保存"), 16, 144,
                         193);
  // The style may draw a group's title and frame line lower than Windows.
  for (QGroupBox* group : {GroupBox2, grpSkip}) KeepBelowTitle(group);

  auto* panel2 = Place(new QWidget(this), "Panel2", 0, 203, 237, 34);
  OKBtn = Place(new QPushButton(QStringLiteral("OK"), panel2), "OKBtn", 27, 2, 75, 25);
  CancelBtn = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), panel2), "CancelBtn", 131, 2, 75, 25);
  // OK is the default; a button that takes the focus shows the default
  // frame while it has it, since Enter then presses that button.
  OKBtn->setDefault(true);

  QWidget* order[] = {PageControl1, edtLatitudePrice, btnHighlightColorChange, chkHighlight,
                      chkPrice,     chkST,            chkDebut,                chkFirstSP,
                      chkDone,      chkKakakuDone,    chkAutoSave,             OKBtn,
                      CancelBtn};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(btnHighlightColorChange, &QPushButton::clicked, this,
          &OptionDialog::btnHighlightColorChangeClick);
  connect(chkKakakuDone, &QCheckBox::toggled, this, &OptionDialog::chkKakakuDoneClick);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  // Custom colours of the chooser last as long as this dialog. (Only changed
  // entries are reset: Qt keeps custom colours in its own settings file once
  // they have been set.)
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    if (QColorDialog::customColor(i) != QColor(Qt::white)) QColorDialog::setCustomColor(i, Qt::white);

  // FormCreate, in this order; chkKakakuDone last, so that it couples chkDone.
  chkHighlight->setChecked(settings.ExecuteHighlight);
  HighlightColor->setColor(settings.Color);
  edtLatitudePrice->setText(QString::number(settings.LatitudePrice));
  edtLatitudePrice->setValidator(new LatitudeValidator(kLatitudeTypedLimit, edtLatitudePrice));
  chkAutoSave->setChecked(settings.AutoSave);
  chkPrice->setChecked(settings.Skip.Price);
  chkST->setChecked(settings.Skip.ST);
  chkDebut->setChecked(settings.Skip.Debut);
  chkFirstSP->setChecked(settings.Skip.FirstSP);
  chkDone->setChecked(settings.Skip.Done);
  chkKakakuDone->setChecked(settings.Skip.KakakuDone);
  chkKakakuDone->setAccessibleDescription(CouplingText(chkKakakuDone, chkDone));
  PageControl1->setCurrentWidget(tabHighLight);
}

void OptionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) CenterOnScreen(this);
}

Settings OptionDialog::controlValues() const {
  Settings s;
  s.ExecuteHighlight = chkHighlight->isChecked();
  s.Color = HighlightColor->color();
  s.LatitudePrice = ParseInteger(edtLatitudePrice->text().toStdString());
  s.AutoSave = chkAutoSave->isChecked();
  s.Skip.Price = chkPrice->isChecked();
  s.Skip.ST = chkST->isChecked();
  s.Skip.Debut = chkDebut->isChecked();
  s.Skip.FirstSP = chkFirstSP->isChecked();
  s.Skip.Done = chkDone->isChecked();
  s.Skip.KakakuDone = chkKakakuDone->isChecked();
  return s;
}

void OptionDialog::btnHighlightColorChangeClick() {
  const QColor start = ToQColor(HighlightColor->color(), palette());
  if (const std::optional<QColor> chosen = Prompts::chooseColor(this, start))
    HighlightColor->setColor(FromQColor(*chosen));
}

void OptionDialog::chkKakakuDoneClick() {
  if (chkKakakuDone->isChecked()) {
    chkDone->setChecked(true);
    chkDone->setEnabled(false);
  } else {
    chkDone->setEnabled(true);
  }
  chkKakakuDone->setAccessibleDescription(CouplingText(chkKakakuDone, chkDone));
  // The reader hears only of the box that has the keyboard: it is told at
  // once what became of chkDone.
  if (isVisible())
    coupling_->say(chkKakakuDone->isChecked() ? chkDone->text() + QStringLiteral("もチェックされました")
                                              : chkDone->text() + QStringLiteral("を変更できるようになりました"));
}

std::optional<Settings> OptionDialog::Edit(QWidget* parent, const Settings& settings) {
  OptionDialog dialog(settings, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.controlValues();
}

}  // namespace kr::ui
