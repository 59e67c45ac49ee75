// The settings dialog "環境設定": price highlighting with its
// colour and distance on the first page, the guided entry's skip choices and
// automatic saving on the second. OK stores the values first and only then
// applies them to the caller's Settings.
#pragma once

#include <QDialog>
#include <functional>

#include "base/Settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kr::ui {

class ColorSwatch;
class SpokenNote;

class OptionDialog : public QDialog {
  Q_OBJECT
 public:
  // Stores the settings (SaveSettings on a fresh store); a failure escapes as
  // kr::Error.
  using SaveFn = std::function<void(const Settings&)>;

  // FormCreate: the controls are filled from `settings`, which the dialog
  // replaces on a successful OK.
  OptionDialog(Settings& settings, SaveFn save, QWidget* parent = nullptr);

  // E1Click: shows a fresh dialog modally, then runs the price recalculation
  // without a sender and, when highlighting is now off, paints all 71 price
  // cells with the window colour. The dialog's result is not looked at.
  static void E1Click(QWidget* parent, Settings& settings, const SaveFn& save,
                      const std::function<void()>& recalculatePricesWithoutSender,
                      const std::function<void()>& paintAllPricesNormal);

  // What the controls hold now, as OK would read them.
  Settings controlValues() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void btnHighlightColorChangeClick();
  void chkKakakuDoneClick();
  void OKBtnClick();

  Settings& settings_;
  SaveFn save_;

  QTabWidget* PageControl1;
  QWidget* tabHighLight;
  QWidget* tabMacro;
  QGroupBox* grpHighLight;
  QCheckBox* chkHighlight;
  QLineEdit* edtLatitudePrice;
  QLabel* Label1;
  QGroupBox* GroupBox2;
  ColorSwatch* HighlightColor;
  QPushButton* btnHighlightColorChange;
  QGroupBox* grpSkip;
  QCheckBox* chkPrice;
  QCheckBox* chkST;
  QCheckBox* chkDebut;
  QCheckBox* chkFirstSP;
  QCheckBox* chkDone;
  QCheckBox* chkKakakuDone;
  QCheckBox* chkAutoSave;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  // Tells a screen reader what checking chkKakakuDone did to chkDone.
  SpokenNote* coupling_ = nullptr;
};

}  // namespace kr::ui
