// The references of the start-up benchmark, each a window of Kanaroll's
// client size with no logic behind it:
//   (no argument)  an empty main window with one menu;
//   "text"         the same holding one label of Japanese text in the main
//                  window's font (what any window with such text pays for
//                  its fonts);
//   "look"         the same look as Kanaroll's main window: its four menus
//                  and their entries, the 71 letters and 284 framed boxes
//                  painted by one widget, a framed box with two labels and
//                  three buttons, the longest caption in the size that fits.
//   "look-icon"    the same look with a window icon of the three small sizes
//                  title bars and task bars use (16, 32 and 48 pixels), read
//                  from PNGs the way a Qt program usually gives its icon.
#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <cstring>

#include "PaintedProbe.h"

namespace {

QFont JapaneseFont() {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  return font;
}

// 71 rows of a letter and four framed boxes, in three columns of 20 rows
// and a fourth of 11, painted. A box is drawn by the style once for each
// width and then copied, as any view that paints many alike would do.
class Grid : public QWidget {
 public:
  explicit Grid(QWidget* parent) : QWidget(parent) { setGeometry(0, 0, 590, 434); }

 protected:
  void paintEvent(QPaintEvent*) override {
    static const QString letters = QStringLiteral(
        "アイウエオカキクケコガギグゲゴサシスセソザジズゼゾタチツテトダヂヅデドナニヌネノ"
        "ハヒフヘホバビブベボパピプペポマミムメモヤユヨラリルレロワンヴ");
    constexpr int kBoxes[4][2] = {{14, 30}, {48, 20}, {72, 30}, {106, 30}};  // left, width
    QPainter painter(this);
    for (int row = 0; row < letters.size(); ++row) {
      const QPoint origin(6 + 144 * (row / 20), 3 + 21 * (row % 20));
      painter.drawText(QRect(origin + QPoint(0, 3), QSize(14, 17)), Qt::AlignLeft | Qt::AlignTop,
                       letters.mid(row, 1));
      for (const auto& box : kBoxes) painter.drawPixmap(origin + QPoint(box[0], 0), Box(box[1]));
    }
  }

 private:
  const QPixmap& Box(int width) {
    QPixmap& box = width == 20 ? narrow_ : wide_;
    if (box.isNull()) {
      const qreal dpr = devicePixelRatioF();
      box = QPixmap(QSize(width, 20) * dpr);
      box.setDevicePixelRatio(dpr);
      box.fill(palette().color(QPalette::Window));
      QPainter painter(&box);
      QStyleOptionFrame frame;
      frame.initFrom(this);
      frame.state |= QStyle::State_Sunken;
      frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
      frame.rect = QRect(0, 0, width, 20);
      style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    }
    return box;
  }
  QPixmap narrow_, wide_;
};

void AddMenus(QMenuBar* bar) {
  QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
  file->addAction(QStringLiteral("開く(&O)..."))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  file->addAction(QStringLiteral("保存(&S)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addAction(QStringLiteral("名前を付けて保存(&A)..."));
  file->addSeparator();
  file->addSeparator();
  file->addAction(QStringLiteral("終了(&X)"));
  QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
  edit->addAction(QStringLiteral("元に戻す(&U)"))->setShortcut(QKeySequence::Undo);
  edit->addAction(QStringLiteral("やり直し(&R)"))
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  edit->addSeparator();
  edit->addAction(QStringLiteral("クリップボードに結果をコピー(&C)"))->setShortcut(QKeySequence(Qt::Key_F7));
  edit->addSeparator();
  edit->addAction(QStringLiteral("共通部分入力・表示(&K)..."))->setShortcut(QKeySequence(Qt::Key_F3));
  edit->addAction(QStringLiteral("マクロ互換モード(&M)..."))->setShortcut(QKeySequence(Qt::Key_F9));
  QMenu* options = bar->addMenu(QStringLiteral("設定(&O)"));
  options->addAction(QStringLiteral("環境設定(&E)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
  help->addAction(QStringLiteral("目次(&C)"))->setShortcut(QKeySequence(Qt::Key_F1));
  help->addAction(QStringLiteral("バージョン情報(&A)..."));
}

void AddLook(QWidget* client) {
  new Grid(client);
  auto* box = new QFrame(client);
  box->setFrameStyle(QFrame::Box | QFrame::Sunken);
  box->setGeometry(437, 248, 153, 97);
  (new QLabel(QStringLiteral("平均価格"), client))->move(445, 256);
  (new QLabel(QStringLiteral("平均放牧耐え回数"), client))->move(445, 296);
  int top = 352;
  for (const char* caption : {"クリップボードに結果をコピー", "共通部分入力・表示", "マクロ互換モード"}) {
    auto* button = new QPushButton(QString::fromUtf8(caption), client);
    button->setGeometry(437, top, 153, 25);
    if (top == 352) {
      // The longest caption does not fit the button at the window's size:
      // it shows, as in Kanaroll, a pixel smaller (the size that fits in
      // IPAPGothic, the font of this machine and of the test Wine prefix).
      QFont font = JapaneseFont();
      font.setPixelSize(11);
      button->setFont(font);
    }
    top += 24;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
  const bool icon = argc > 1 && std::strcmp(argv[1], "look-icon") == 0;
  const bool look = icon || (argc > 1 && std::strcmp(argv[1], "look") == 0);
  QMainWindow window;
  if (look)
    AddMenus(window.menuBar());
  else
    window.menuBar()->addMenu(QStringLiteral("&File"));
  auto* client = new QWidget(&window);
  client->setFixedSize(632, 434);
  window.setCentralWidget(client);
  if (text || look) window.setFont(JapaneseFont());
  if (text) (new QLabel(QStringLiteral("平均価格"), client))->move(445, 256);
  if (look) AddLook(client);
  if (icon) {
    QIcon small;
    for (int size : {16, 32, 48}) small.addFile(QStringLiteral(":/icon/kanaroll-%1.png").arg(size));
    QApplication::setWindowIcon(small);
  }
  PaintedProbe probe(&window);
  window.show();
  return QApplication::exec();
}
