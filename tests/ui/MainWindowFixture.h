// A main window on an in-memory preference store, with dialogs answered
// through the Prompts seam, and a private folder for documents.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "files/ResultFormat.h"
#include "tests/ui/GuiTestSupport.h"
#include "tests/ui/TestPreferences.h"
#include "ui/sheet/SheetView.h"
#include "ui/window/MainWindow.h"
#include "ui/platform/SystemDocumentFiles.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui::test {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Prompts::reset();
    Prompts::setRecording(true);
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<MainWindow>(preferences);
  }
  void TearDown() override {
    EXPECT_FALSE(Prompts::hasPendingAnswers());
    Prompts::setRecording(false);
    Prompts::reset();
    window.reset();
  }

  // The creation steps and the first showing, as at start-up.
  void Start(const std::optional<std::string>& document = std::nullopt) {
    window->FormCreate(document);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Run at a display scale set from outside (the platform's own setting),
    // the window really has it: the test must not pass at another scale.
    if (const QString expected = qEnvironmentVariable("KANAROLL_EXPECTED_DPR"); !expected.isEmpty()) {
      ASSERT_NEAR(window->devicePixelRatioF(), expected.toDouble(), 0.001) << "not at the expected scale";
    }
  }

  // The sheet as a player meets it: the painted grid and its one editor.
  SheetView* View() const { return window->sheetView(); }
  CellEditor* Editor() const { return View()->editor(); }
  // Puts the editor on a cell and the focus into it, as a click behind the
  // cell's text does (the caret at the end), and returns the editor, which
  // then stands for that cell. An editor on that cell already stays as it is.
  CellEditor* Cell(int row, ItemKind item) const {
    if (!(View()->current() == CellPosition{row, item})) {
      View()->setCurrent({row, item});
      Editor()->end(false);
    }
    Editor()->setFocus(Qt::MouseFocusReason);
    return Editor();
  }
  // What a cell shows, whether the editor is on it or not.
  QString CellText(int row, ItemKind item) const { return View()->text(row, item); }
  // A cell's place in the window's client area.
  QRect CellRect(int row, ItemKind item) const {
    return SheetView::CellRect(row, item).translated(View()->mapTo(window->centralWidget(), QPoint()));
  }
  // Clicks into a cell, `offset` from its left edge, as the player does.
  void ClickCell(int row, ItemKind item, int offset = 5) const {
    const QRect rect = SheetView::CellRect(row, item);
    QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(rect.left() + offset, rect.center().y()));
  }
  ResultSheet& Sheet() { return window->sheet(); }
  // The document's mark of unsaved changes.
  bool Modified() const { return window->document().modified(); }

  QString PathOf(const QString& name) const { return dir.filePath(name); }
  std::string StdPath(const QString& name) const { return FromQtPath(PathOf(name)); }

  // Writes bytes to a file of the private folder; returns its path.
  std::string WriteFile(const QString& name, const Bytes& bytes) const {
    QFile file(PathOf(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return StdPath(name);
  }
  static Bytes ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    const QByteArray data = file.readAll();
    return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
  }
  // A four-column document with the given prices in rows 0, 1, 2.
  static Bytes Document(std::initializer_list<const char*> prices, const Bytes& common = "") {
    ResultSheet sheet;
    int row = 0;
    for (const char* price : prices) sheet.SetItem(row++, ItemKind::Price, price);
    sheet.SetCommonPart(common);
    return DocumentText(sheet);
  }

  QList<Prompts::Shown> Shown(Prompts::Shown::Kind kind) const {
    QList<Prompts::Shown> out;
    for (const auto& s : Prompts::shown())
      if (s.kind == kind) out.append(s);
    return out;
  }
  QStringList Errors() const {
    QStringList out;
    for (const auto& s : Shown(Prompts::Shown::Error)) out << s.text;
    return out;
  }

  QTemporaryDir dir;
  TestPreferences preferences;
  std::unique_ptr<MainWindow> window;
};

}  // namespace kr::ui::test
