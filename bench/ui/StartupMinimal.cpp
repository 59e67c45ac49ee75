// The references of the start-up benchmark: a minimal Qt program that shows
// an empty window of the main window's client size, or, with the argument
// "text", the same window holding one label of Japanese text in the main
// window's font (what any window with such text pays for its fonts).
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "PaintedProbe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(632, 434);
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    window.setFont(font);
    auto* label = new QLabel(QStringLiteral("平均価格"), &window);
    label->move(445, 256);
  }
  PaintedProbe probe(&window);
  window.show();
  return QApplication::exec();
}
