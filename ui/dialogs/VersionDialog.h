// The version dialog "バージョン情報": the tool's name and version,
// the maker's rights notice and two links, to the home page and for mail.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace kr::ui {

class VersionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit VersionDialog(QWidget* parent = nullptr);

  // About1Click: shows a fresh dialog modally until it is closed.
  static void About1Click(QWidget* parent);

  // The link labels' click handlers.
  void Label4Click();
  void Label5Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QFrame* Bevel1;
  QLabel* Label1;
  QLabel* Label7;
  QLabel* Label6;
  QLabel* Label2;
  QLabel* Label4;
  QLabel* Label3;
  QLabel* Label5;
  QPushButton* BitBtn1;
};

}  // namespace kr::ui
