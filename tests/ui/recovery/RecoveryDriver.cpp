// The program side of the kill-and-recover test: Kanaroll's own start-up
// (the application object, the main window with the user's preferences and
// recovery folder, the command-line open), driven from inside.
//
//   recovery_driver type DOCUMENT  opens DOCUMENT, types the values of
//                                  RecoveryTyping.h into real widgets, the
//                                  common part last, waits with the
//                                  common-part dialog still open until the
//                                  recovery copy holds all of it, prints
//                                  "READY" and runs until killed.
//   recovery_driver recover        starts with no document, answers はい on
//                                  the real restore question, and prints what
//                                  the window then holds (see Report) and exits.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/RecoveryCopy.h"
#include "files/ResultFormat.h"
#include "tests/ui/GuiTestSupport.h"
#include "tests/ui/recovery/RecoveryTyping.h"
#include "ui/app/Program.h"
#include "ui/sheet/SheetView.h"
#include "ui/window/MainWindow.h"
#include "ui/recovery/RecoveryWriter.h"

namespace kr::ui::test {
namespace {

void Line(const char* key, const std::string& value) {
  std::printf("%s %s\n", key, QByteArray::fromStdString(value).toHex().constData());
}

void Type(QWidget* field, const QString& text) {
  field->setFocus();
  TypeText(field, text);
}

bool CopyHoldsTheSheet(MainWindow& window);

// Types into the common-part dialog and leaves it open: what is typed there
// must reach the recovery copy while the dialog is still shown. Prints
// "READY" once it has; the dialog then runs until the process is killed.
void TypeCommonPartAndWait(MainWindow& window) {
  WhenModal([&window](QWidget* modal) {
    auto* pedigree = modal->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* weight = modal->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    auto* notes = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* ok = modal->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    if (!pedigree || !weight || !notes || !ok) std::abort();
    pedigree->selectAll();
    Type(pedigree, kTypedPedigree);
    weight->selectAll();
    Type(weight, kTypedWeight);
    notes->selectAll();
    Type(notes, kTypedNotesFirstLine);
    QTest::keyClick(notes, Qt::Key_Return);
    TypeText(notes, kTypedNotesSecondLine);
    const bool held = QTest::qWaitFor(
        [&] { return !window.sheet().CommonPart().empty() && CopyHoldsTheSheet(window); }, 30000);
    if (!held) std::exit(4);
    std::printf("READY\n");
    std::fflush(stdout);
  });
  window.btnNacro();
}

bool CopyHoldsTheSheet(MainWindow& window) {
  QFile file(window.recoveryWriter()->copyPath());
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const auto copy =
      DecodeRecoveryCopy(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return copy && copy->document == DocumentText(window.sheet()) &&
         copy->documentPath == window.sheet().FileName();
}

int TypeAndWait(Program& app) {
  MainWindow& window = *app.mainWindow();
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 3;
  for (const TypedValue& value : kTypedValues) {
    window.sheetView()->setCurrent({value.row, value.item});
    CellEditor* cell = window.sheetView()->editor();
    cell->setFocus();
    cell->selectAll();
    TypeText(cell, QString::fromUtf16(value.text));
  }
  TypeCommonPartAndWait(window);  // until killed
  return 5;
}

// Presses はい on the restore question as soon as it shows.
void AnswerYesWhenAsked() {
  WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || !box->text().contains(QStringLiteral("復元します？"))) std::abort();
    Line("question", box->text().toStdString());
    Line("caption", box->windowTitle().toStdString());
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  }, std::chrono::seconds(30));  // the whole start-up runs first
}

// Every cell's bytes and shown text, the common part, the file name, the
// caption and the modified flag, one "key hex" line each.
void Report(MainWindow& window) {
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      const std::string key = std::to_string(row) + ":" + std::to_string(static_cast<int>(item));
      Line(("cell " + key).c_str(), window.sheet().Item(row, item));
      Line(("shown " + key).c_str(), window.sheetView()->text(row, item).toStdString());
    }
  }
  Line("common", window.sheet().CommonPart());
  Line("file", window.sheet().FileName());
  Line("title", window.windowTitle().toStdString());
  Line("modified", window.document().modified() ? "1" : "0");
  std::fflush(stdout);
}

}  // namespace
}  // namespace kr::ui::test

int main(int argc, char** argv) {
  using namespace kr::ui;
  if (argc < 2) return 2;
  const bool typing = std::strcmp(argv[1], "type") == 0;
  if (typing && argc < 3) return 2;
  // The program sees what Kanaroll would: its name and, when typing, the document.
  std::vector<char*> args{argv[0]};
  if (typing) args.push_back(argv[2]);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);

  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  Program app(count, args.data());
  QApplication::setQuitOnLastWindowClosed(false);
  if (typing) {
    app.createMainWindow();
    return test::TypeAndWait(app);
  }
  test::AnswerYesWhenAsked();
  app.createMainWindow();
  test::Report(*app.mainWindow());
  return 0;
}
