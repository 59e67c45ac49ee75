// A long paste into a single-line field: the clipboard holds thousands of
// full-width letters (a page copied by mistake), and the field keeps what
// fits its byte limit. Measured from the key press to the field's new text,
// in a week cell, a price cell and the guided entry's input box, for 6,000,
// 60,000 and 524,288 characters (the last is 1 MiB of Shift-JIS). Prints
// each median with the fastest and slowest paste, the ratio between the two
// smaller sizes (about 10 when the time grows with the text, about 100 when
// it grows with its square), and, where valgrind is, the instructions of a
// 1 MiB paste. The goal: 1 MiB pasted into any field within 2 ms.
//
// Usage: bench_paste [pastes]
//        bench_paste --count-instructions [pastes]   (run under callgrind by
//                                                     the benchmark itself)
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/Callgrind.h"
#include "bench/Spread.h"
#include "settings/MemoryPreferences.h"
#include "ui/prompts/InputBox.h"
#include "ui/sheet/SheetView.h"
#include "ui/window/MainWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using kr::bench::Spread;

constexpr int kSizes[] = {6000, 60000, 512 * 1024};
constexpr int kLargest = 512 * 1024;
constexpr double kGoalMs = 2.0;

struct Field {
  const char* name;
  QWidget* widget;
  std::function<void()> clear;
  std::function<qsizetype()> kept;  // how many characters the field took
};

void Paste(const Field& field) { QTest::keyClick(field.widget, Qt::Key_V, Qt::ControlModifier); }

// Pastes `characters` letters into `field` `pastes` times, the field emptied
// before each. Returns the times in milliseconds.
std::vector<double> Measure(const Field& field, int characters, int pastes) {
  QGuiApplication::clipboard()->setText(QString(characters, QChar(u'あ')));
  std::vector<double> times;
  for (int i = 0; i < pastes; ++i) {
    field.clear();
    const auto start = Clock::now();
    Paste(field);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return times;
}

std::string Label(const Field& field) { return std::string(field.name) + " 1 MiB"; }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bool counting = argc > 1 && std::strcmp(argv[1], "--count-instructions") == 0;
  const int pastesArgument = counting ? 2 : 1;
  const int pastes = argc > pastesArgument ? std::max(1, std::atoi(argv[pastesArgument])) : 21;
  QApplication app(argc, argv);

  kr::MemoryPreferences preferences;
  kr::ui::MainWindow window(preferences);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  kr::ui::SheetView* view = window.sheetView();
  kr::ui::InputBox box(nullptr, kr::kAnswerLengthLimit);
  box.setQuestion(QStringLiteral("ア　価格"), QStringLiteral("アの価格を入力して下さい"), QString());
  box.show();

  const auto cell = [&](kr::ItemKind item) {
    return [&window, view, item] {
      window.sheet().SetItem(0, item, "");
      view->setCurrent({0, item});
      view->editor()->setFocus();
    };
  };
  const Field fields[] = {
      {"week cell (8 bytes)", view->editor(), cell(kr::ItemKind::Debut),
       [view] { return view->editor()->text().size(); }},
      {"price cell (4 bytes)", view->editor(), cell(kr::ItemKind::Price),
       [view] { return view->editor()->text().size(); }},
      {"input box (255 bytes)", box.edit(), [&box] { box.edit()->clear(); },
       [&box] { return box.edit()->text().size(); }},
  };

  if (counting) {
    // One paste before the counted ones, so that what a first paste sets up
    // once is not counted.
    QGuiApplication::clipboard()->setText(QString(kLargest, QChar(u'あ')));
    for (const Field& field : fields) {
      field.clear();
      Paste(field);
      const std::string label = Label(field);
      for (int i = 0; i < pastes; ++i) {
        field.clear();
        kr::bench::CountInstructions(label.c_str(), [&] { Paste(field); });
      }
    }
    return 0;
  }

  kr::bench::CallgrindCounts counts;
  if (kr::bench::CallgrindAvailable())
    counts = kr::bench::RunUnderCallgrind({argv[0], "--count-instructions", "3"}, false);

  for (const Field& field : fields) {
    std::printf("%s, %d pastes each (median, fastest-slowest), ms\n", field.name, pastes);
    std::vector<Spread> spreads;
    for (int characters : kSizes) {
      spreads.push_back(kr::bench::SpreadOf(Measure(field, characters, pastes)));
      std::printf("  %7d characters: %s (the field took %lld)\n", characters,
                  kr::bench::Describe(spreads.back()).c_str(), static_cast<long long>(field.kept()));
    }
    std::printf("  ratio 60,000 / 6,000: %.1f\n",
                spreads[0].median > 0 ? spreads[1].median / spreads[0].median : 0.0);
    std::string figure = kr::bench::Describe(spreads.back()) + " ms";
    if (const auto it = counts.byLabel.find(Label(field)); it != counts.byLabel.end()) {
      const std::string instructions = kr::bench::DescribeMillions(kr::bench::SpreadOf(it->second));
      std::printf("  instructions of a 1 MiB paste: %s\n", instructions.c_str());
      figure += ", " + instructions + " instructions";
    }
    kr::bench::PrintTarget(std::string("1 MiB pasted into the ") + field.name, figure, "<= 2 ms",
                           spreads.back().median <= kGoalMs);
  }
  return 0;
}
