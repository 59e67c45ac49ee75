// The sunken box that frames the two averages (Bevel1). To a screen reader
// it is the window's status bar, named by what it shows ("平均価格 5616、
// 平均放牧耐え回数 3"): the reader's own command for the status bar (Orca:
// Insert and Enter on the keypad, pressed twice; NVDA: Insert+End) then
// says the averages as they stand, from wherever the player is.
#pragma once

#include <QFrame>

namespace kr::ui {

class AveragesBox : public QFrame {
  Q_OBJECT
 public:
  explicit AveragesBox(QWidget* parent);

  // The averages shown beside their captions (empty: none).
  void setAverages(const QString& priceCaption, const QString& price, const QString& stCaption,
                   const QString& st);
};

}  // namespace kr::ui
