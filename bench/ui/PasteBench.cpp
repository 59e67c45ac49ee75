// A long paste into a single-line field: the clipboard holds thousands of
// full-width letters (a page copied by mistake), and the field keeps what
// fits its byte limit. Measured from the key press to the sheet's write, in
// a week cell, a price cell and the guided entry's input box, for 6,000 and
// 60,000 characters. Prints the medians, the ratio between the two sizes
// (about 10 when the time grows with the text, about 100 when it grows
// with its square) and whether a 60,000-character paste takes under 50 ms.
//
// Usage: bench_paste [pastes]
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "settings/MemoryPreferences.h"
#include "ui/prompts/InputBox.h"
#include "ui/window/MainWindow.h"
#include "ui/sheet/SheetView.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Pastes `characters` letters into `field` `pastes` times; `clear` empties
// the field before each paste. Returns the median in milliseconds.
double Measure(QWidget* field, const std::function<void()>& clear, int characters, int pastes) {
  QGuiApplication::clipboard()->setText(QString(characters, QChar(u'あ')));
  std::vector<double> times;
  for (int i = 0; i < pastes; ++i) {
    clear();
    const auto start = Clock::now();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int pastes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

  kr::MemoryPreferences preferences;
  kr::ui::MainWindow window(preferences);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  kr::ui::SheetView* view = window.sheetView();
  kr::ui::InputBox box(nullptr, kr::kAnswerLengthLimit);
  box.setQuestion(QStringLiteral("ア　価格"), QStringLiteral("アの価格を入力して下さい"), QString());
  box.show();

  struct Field {
    const char* name;
    QWidget* widget;
    std::function<void()> clear;
    std::function<std::size_t()> kept;  // how many characters the field took
  };
  const auto cell = [&](kr::ItemKind item) {
    return [&window, view, item] {
      window.sheet().SetItem(0, item, "");
      view->setCurrent({0, item});
      view->editor()->setFocus();
    };
  };
  const Field fields[] = {
      {"week cell (8 bytes)", view->editor(), cell(kr::ItemKind::Debut),
       [view] { return static_cast<std::size_t>(view->editor()->text().size()); }},
      {"price cell (4 bytes)", view->editor(), cell(kr::ItemKind::Price),
       [view] { return static_cast<std::size_t>(view->editor()->text().size()); }},
      {"input box (255 bytes)", box.edit(), [&box] { box.edit()->clear(); },
       [&box] { return static_cast<std::size_t>(box.edit()->text().size()); }},
  };
  bool met = true;
  for (const Field& field : fields) {
    const double small = Measure(field.widget, field.clear, 6000, pastes);
    const double large = Measure(field.widget, field.clear, 60000, pastes);
    std::printf("%s, %d pastes each\n", field.name, pastes);
    std::printf("  6,000 characters:  median %.3f ms\n", small);
    std::printf("  60,000 characters: median %.3f ms (the field took %zu)\n", large, field.kept());
    std::printf("  ratio 60,000 / 6,000: %.1f\n", small > 0 ? large / small : 0.0);
    met = met && large < 50;
  }
  std::printf("goal: a 60,000-character paste taken in under 50 ms -> %s\n", met ? "met" : "NOT met");
  return 0;
}
