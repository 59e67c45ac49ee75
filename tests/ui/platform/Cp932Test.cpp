#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "tests/ui/GuiTestSupport.h"
#include "ui/platform/Cp932.h"

namespace kr::ui {
namespace {

TEST(Cp932, DecodesAndEncodesTheTableBytes) {
  struct Case {
    std::string bytes;
    QString text;
  } cases[] = {
      {"\x83\x41", QStringLiteral("ア")},
      {"\x95\x5C", QStringLiteral("表")},  // trail byte 0x5C
      {"\\~", QStringLiteral("\\~")},       // 0x5C and 0x7E stay ASCII
      {"\xB1\xDF", QStringLiteral("ｱﾟ")},   // half-width katakana
      {"\x1A\x1C\x7F", QString::fromLatin1("\x1A\x1C\x7F")},
      {"\x81\x60", QStringLiteral("～")},
      {"\x87\x40", QStringLiteral("①")},   // NEC row
      {"\xFA\x40", QStringLiteral("ⅰ")},   // IBM row
      {"\xF0\x40", QString(QChar(0xE000))},  // user-defined area
      {"SP\xBA\xD2\xDD\xC4", QStringLiteral("SPｺﾒﾝﾄ")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromCp932(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(ToCp932(c.text).value_or("<none>"), c.bytes) << c.bytes;
    EXPECT_TRUE(IsValidCp932(c.bytes));
  }
}

TEST(Cp932, MapsJisFormsAndRefusesWhatItCannotHold) {
  EXPECT_EQ(ToCp932(QStringLiteral("〜")).value_or(""), "\x81\x60");  // WAVE DASH
  EXPECT_EQ(ToCp932(QStringLiteral("−")).value_or(""), "\x81\x7C");  // MINUS SIGN
  EXPECT_EQ(ToCp932(QStringLiteral("—")).value_or(""), "\x81\x5C");  // EM DASH
  EXPECT_EQ(ToCp932(QStringLiteral("¢£¬‖")).value_or(""), "\x81\x91\x81\x92\x81\xCA\x81\x61");
  for (const QString& refused :
       {QStringLiteral("😀"), QStringLiteral("é"), QStringLiteral("한"), QString(QChar(0xFFFD))}) {
    EXPECT_FALSE(ToCp932(refused)) << refused.toStdString();
    EXPECT_EQ(Cp932Length(refused), -1);
  }
  EXPECT_EQ(Cp932Length(QStringLiteral("ア1")), 3);
}

// The look-up that checks long pastes without converting them must answer as
// the conversion does, for every character there is, on either codec.
TEST(Cp932, CanHoldAnswersAsTheConversionForEveryCharacter) {
  int held = 0;
  for (char32_t u = 0; u < 0x10000; ++u) {
    const QChar c(static_cast<char16_t>(u));
    const bool converts = ToCp932(QString(c)).has_value();
    ASSERT_EQ(Cp932CanHold(QStringView(&c, 1)), converts) << std::hex << static_cast<unsigned>(u);
    held += converts;
  }
  // ASCII, 63 half-width katakana, JIS X 0208, the NEC and IBM rows and the
  // user-defined area: a table made from anything less would be short.
  EXPECT_GT(held, 9000);
  const struct {
    QString text;
    bool held;
  } texts[] = {
      {QString(), true},
      {QStringLiteral("a\\~\t1"), true},
      {QStringLiteral("アｱ①ⅰ表"), true},
      {QStringLiteral("〜−—¢£¬‖"), true},  // the JIS forms go as their Windows forms
      {QStringLiteral("ア😀"), false},          // a pair of surrogates
      {QStringLiteral("アé"), false},
      {QString(QChar(0xD83D)), false},          // a surrogate alone
  };
  for (const auto& t : texts) {
    EXPECT_EQ(Cp932CanHold(t.text), t.held) << t.text.toStdString();
    EXPECT_EQ(Cp932CanHold(t.text), ToCp932(t.text).has_value()) << t.text.toStdString();
  }
}

// The Linux codec and the Windows one must give the same answers here: this
// is what makes a document read the same on both systems.
TEST(Cp932, InvalidBytesShowAsReplacementCharactersAndAreNotValid) {
  const QString r(QChar::ReplacementCharacter);
  struct Case {
    std::string bytes;
    QString shown;
  } cases[] = {
      {"\x80", r},
      {"\xA0", r},
      {"\xFD", r},
      {"\xFE\xFF", r + r},
      {"\x83", r},                                        // lead byte at the end
      {"\x81\x20", r + " "},                              // no trail byte: the space stays
      {"\x81\x7F", r + QChar(0x7F)},
      {"A\x85\x40" "B", "A" + r + "B"},                   // well formed, but no character
      {"\xEF\x40", r},
      {"\x83\x41\x80\x83\x41", QStringLiteral("ア") + r + QStringLiteral("ア")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromCp932(c.bytes), c.shown) << QByteArray::fromStdString(c.bytes).toHex().constData();
    EXPECT_FALSE(IsValidCp932(c.bytes)) << QByteArray::fromStdString(c.bytes).toHex().constData();
    // The decoder is reused from string to string: a valid text after an
    // invalid one is valid again, and the other way round.
    EXPECT_TRUE(IsValidCp932("\x83\x41\x83\x43"));
    EXPECT_EQ(FromCp932("\x83\x41"), QStringLiteral("ア"));
  }
}

// Codes that name the same character twice decode, but the character is
// written back in its preferred form, so such bytes are not kept by editing.
TEST(Cp932, DuplicateCodesComeBackInTheirPreferredForm) {
  struct Case {
    const char* label;
    std::string bytes;
    char16_t character;
    std::string preferred;
  } cases[] = {
      {"NEC-selected IBM row to the IBM row", "\xED\x40", 0x7E8A, "\xFA\x5C"},
      {"NEC row to the JIS row", "\x87\x90", 0x2252, "\x81\xE0"},
      {"NEC-selected IBM not-sign to the JIS row", "\xEE\xF9", 0xFFE2, "\x81\xCA"},
      {"IBM not-sign to the JIS row", "\xFA\x54", 0xFFE2, "\x81\xCA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString text(QChar(c.character));
    EXPECT_EQ(FromCp932(c.bytes), text);
    EXPECT_EQ(ToCp932(text).value_or("<none>"), c.preferred);
    EXPECT_FALSE(IsValidCp932(c.bytes));
  }
}

TEST(Cp932Validator, LimitsTypedBytes) {
  QLineEdit edit;
  edit.setValidator(new Cp932Validator(4, &edit));
  edit.show();
  test::TypeText(&edit, QStringLiteral("12345"));
  EXPECT_EQ(edit.text(), QStringLiteral("1234"));

  edit.clear();
  test::TypeText(&edit, QStringLiteral("アイウ"));
  EXPECT_EQ(edit.text(), QStringLiteral("アイ"));

  edit.clear();
  test::TypeText(&edit, QStringLiteral("a😀b"));
  test::CommitText(&edit, QStringLiteral("\t"));
  EXPECT_EQ(edit.text(), QStringLiteral("ab"));

  edit.clear();
  test::CommitText(&edit, QStringLiteral("〜"));
  EXPECT_EQ(edit.text(), QStringLiteral("～"));
}

}  // namespace
}  // namespace kr::ui
