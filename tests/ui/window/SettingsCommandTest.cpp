// 環境設定 (E1Click) from the window: what the dialog hands back is stored and
// applied on one path, a failing store keeps the settings as they were, and
// the highlighting follows at once, OK or not.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "settings/PreferenceStore.h"
#include "settings/SettingsStore.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/look/ColorValues.h"

namespace kr::ui::test {
namespace {

class SettingsCommandTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start();
    Settings first = window->settings();
    first.ExecuteHighlight = true;
    first.Color = RgbColor(255, 0, 0);
    first.LatitudePrice = 10;
    window->applySettings(first);
    for (const auto& [row, price] : {std::pair{0, "120"}, {1, "110"}, {2, "109"}})
      window->history().edit(row, ItemKind::Price, price, EditKind::Other);
    window->document().markSaved();
  }
  // The settings as the store holds them.
  Settings Stored() {
    PreferenceStore store(preferences);
    Settings stored;
    LoadSettings(store, stored);
    return stored;
  }
  QColor Background(int row) const { return View()->cellPalette(row, ItemKind::Price).color(QPalette::Base); }
  // Opens the dialog from the menu; `use` works it and closes it.
  void E1(std::function<void(QWidget* dialog)> use) {
    bool used = false;
    WhenModal([&](QWidget* dialog) {
      use(dialog);
      used = true;
    });
    window->menuAction(QStringLiteral("E1"))->trigger();
    EXPECT_TRUE(used);
  }
  static void Ok(QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click(); }
  static void Set(QWidget* dialog, const char* check, bool on) {
    QCheckBox* box = dialog->findChild<QCheckBox*>(QLatin1String(check));
    if (box->isChecked() != on) box->click();
  }
  static void Latitude(QWidget* dialog, const QString& text) {
    dialog->findChild<QLineEdit*>(QStringLiteral("edtLatitudePrice"))->setText(text);
  }
};

TEST_F(SettingsCommandTest, OkStoresTheSettingsAndAppliesThemAtOnce) {
  const QColor normal = window->palette().color(QPalette::Base);
  EXPECT_EQ(Background(0), QColor(255, 0, 0));
  EXPECT_EQ(Background(2), normal);
  // A wider distance: the third price joins at once.
  E1([](QWidget* dialog) {
    Latitude(dialog, QStringLiteral("11"));
    Set(dialog, "chkAutoSave", true);
    Ok(dialog);
  });
  EXPECT_EQ(window->settings().LatitudePrice, 11);
  EXPECT_TRUE(window->settings().AutoSave);
  EXPECT_EQ(Stored(), window->settings());
  EXPECT_EQ(Background(2), QColor(255, 0, 0));
  // Highlighting off: every price cell in the normal colour.
  E1([](QWidget* dialog) {
    Set(dialog, "chkHighlight", false);
    Ok(dialog);
  });
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Background(row), normal) << row;
  EXPECT_FALSE(Stored().ExecuteHighlight);
  // With the skip of priced letters on, Done is stored on too.
  E1([](QWidget* dialog) {
    Set(dialog, "chkDone", false);
    Set(dialog, "chkKakakuDone", true);
    Ok(dialog);
  });
  EXPECT_TRUE(Stored().Skip.Done);
  EXPECT_TRUE(window->settings().Skip.Done);
  // None of it marks the document.
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(Errors().isEmpty());
}

// Cancelled, nothing is stored or changed; the prices are worked out again
// all the same, with the same result.
TEST_F(SettingsCommandTest, CancelStoresNothingAndTheHighlightingStays) {
  const Settings before = window->settings();
  const Settings stored = Stored();
  E1([](QWidget* dialog) {
    Set(dialog, "chkHighlight", false);
    Latitude(dialog, QStringLiteral("500"));
    dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
  });
  EXPECT_EQ(window->settings(), before);
  EXPECT_EQ(Stored(), stored);
  EXPECT_EQ(Background(0), QColor(255, 0, 0));
  EXPECT_EQ(Background(2), window->palette().color(QPalette::Base));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("113"));
}

// A store that fails part-way: its message shows, what it wrote before the
// failure stays in the store, the window keeps its settings, and the
// highlighting is worked out with them.
TEST_F(SettingsCommandTest, AFailingStoreKeepsTheSettingsAsTheyWere) {
  const Settings before = window->settings();
  int writes = 0;
  preferences.allowWrite = [&writes] { return ++writes <= 3; };  // the fourth value, AutoSave, fails
  E1([](QWidget* dialog) {
    Latitude(dialog, QStringLiteral("11"));
    Set(dialog, "chkAutoSave", true);
    Ok(dialog);
  });
  preferences.allowWrite = nullptr;
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("'AutoSave' の設定に失敗しました.")});
  EXPECT_EQ(window->settings(), before);
  EXPECT_EQ(Stored().LatitudePrice, 11);
  EXPECT_FALSE(Stored().AutoSave);
  EXPECT_EQ(Background(2), window->palette().color(QPalette::Base));
  EXPECT_FALSE(QApplication::activeModalWidget());
}

}  // namespace
}  // namespace kr::ui::test
