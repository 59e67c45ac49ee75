// The settings dialog "環境設定": price highlighting with its
// colour and distance on the first page, the guided entry's skip choices and
// automatic saving on the second. It edits a copy of the caller's settings
// in its controls; OK hands back what they hold, and the caller stores and
// applies them (the main window's E1Click). ｷｬﾝｾﾙ, Esc and the close box
// hand back nothing.
#pragma once

#include <QDialog>
#include <optional>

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
  // FormCreate: the controls are filled from `settings`.
  explicit OptionDialog(const Settings& settings, QWidget* parent = nullptr);

  // Shows a fresh dialog modally: what its controls hold when it closes by
  // OK, nothing when it is cancelled.
  static std::optional<Settings> Edit(QWidget* parent, const Settings& settings);

  // What the controls hold now, as OK would read them.
  Settings controlValues() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void btnHighlightColorChangeClick();
  void chkKakakuDoneClick();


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
