// Text still being composed in the input method goes into the cell it was
// typed in when the player moves on, on platforms whose input method commits
// the composition when it is reset (as Windows does) and on those where a
// reset drops it (as IBus does).
#define QT_STATICPLUGIN
#include <QtPlugin>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/Cp932.h"

namespace kr::ui::test {

// A platform input method under the test's control: compose() shows a
// preedit in the focus object, and a reset either commits it there or drops
// it; commit() commits it, as IBus does.
class FakeInputContext : public QPlatformInputContext {
 public:
  enum class OnReset { Commit, Drop };
  static inline FakeInputContext* instance = nullptr;
  static inline OnReset onReset = OnReset::Commit;

  FakeInputContext() { instance = this; }
  ~FakeInputContext() override { instance = nullptr; }
  bool isValid() const override { return true; }

  void compose(const QString& text) {
    composition_ = text;
    QInputMethodEvent event(text, {});
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
  }
  void reset() override {
    if (composition_.isEmpty()) return;
    if (onReset == OnReset::Commit) {
      deliver();
    } else {
      composition_.clear();
    }
  }
  void commit() override {
    if (onReset == OnReset::Drop && !composition_.isEmpty()) deliver();
  }

 private:
  void deliver() {
    QInputMethodEvent event;
    event.setCommitString(composition_);
    composition_.clear();
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
  }
  QString composition_;
};

class FakeInputContextPlugin : public QPlatformInputContextPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "FakeInputContext.json")
 public:
  QPlatformInputContext* create(const QString& key, const QStringList&) override {
    return key.compare(QLatin1String("kanarollfake"), Qt::CaseInsensitive) == 0 ? new FakeInputContext
                                                                               : nullptr;
  }
};

namespace {

// The platform picks its input method when the application starts.
const bool kFakeChosen =
    BeforeApplication(__FILE__, [] { qputenv("QT_IM_MODULE", "kanarollfake"); });

class CompositionTest : public MainWindowTest {};

TEST_F(CompositionTest, ComposedTextStaysInTheCellItWasTypedIn) {
  ASSERT_TRUE(kFakeChosen);
  ASSERT_EQ(qgetenv("QT_IM_MODULE"), "kanarollfake");
  enum class Move { Click, Tab };
  const struct {
    const char* name;
    FakeInputContext::OnReset onReset;
    Move move;
  } cases[] = {
      {"reset commits, click", FakeInputContext::OnReset::Commit, Move::Click},
      {"reset commits, Tab", FakeInputContext::OnReset::Commit, Move::Tab},
      {"reset drops, click", FakeInputContext::OnReset::Drop, Move::Click},
      {"reset drops, Tab", FakeInputContext::OnReset::Drop, Move::Tab},
  };
  Start();
  ASSERT_NE(FakeInputContext::instance, nullptr);
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInputContext::onReset = c.onReset;
    Sheet().SetItem(row, ItemKind::FirstSP, "x");
    TypeText(Cell(row, ItemKind::Debut), QStringLiteral("ab"));
    FakeInputContext::instance->compose(QStringLiteral("かな"));
    EXPECT_EQ(Sheet().Item(row, ItemKind::Debut), "ab");  // still being composed
    if (c.move == Move::Click)
      ClickCell(row, ItemKind::FirstSP);
    else
      QTest::keyClick(Editor(), Qt::Key_Tab);
    ASSERT_EQ(View()->current(), (CellPosition{row, ItemKind::FirstSP}));
    EXPECT_EQ(Sheet().Item(row, ItemKind::Debut), *ToCp932(QStringLiteral("abかな")));
    EXPECT_EQ(CellText(row, ItemKind::Debut), QStringLiteral("abかな"));
    EXPECT_EQ(Sheet().Item(row, ItemKind::FirstSP), "x");
    EXPECT_EQ(Editor()->text(), QStringLiteral("x"));
    ++row;
  }
}

}  // namespace
}  // namespace kr::ui::test

Q_IMPORT_PLUGIN(FakeInputContextPlugin)

#include "CompositionTest.moc"
