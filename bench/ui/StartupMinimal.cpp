// The references of the start-up benchmark: a minimal Qt program that shows
// an empty main window of Kanaroll's client size with one menu, or, with the
// argument "text", the same window holding one label of Japanese text in the
// main window's font (what any window with such text pays for its fonts).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>

#include "PaintedProbe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("&File"));
  auto* client = new QWidget(&window);
  client->setFixedSize(632, 434);
  window.setCentralWidget(client);
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    window.setFont(font);
    auto* label = new QLabel(QStringLiteral("平均価格"), client);
    label->move(445, 256);
  }
  PaintedProbe probe(&window);
  window.show();
  return QApplication::exec();
}
