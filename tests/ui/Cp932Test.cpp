/*
 * Checks the conversion between CP932 bytes and Qt strings in both directions, and the line-edit
 * validator that limits input by its encoded size. The validator tests send typed and committed
 * text through a real line edit, so they cover refusal and replacement as a user meets them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "tests/ui/GuiTestSupport.h"
#include "ui/Cp932.h"

namespace kr::ui {
namespace {

// Each pair must convert both ways without change, so these characters survive a load and a save.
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
      {"SP\xBA\xD2\xDD\xC4", QStringLiteral("SPｺﾒﾝﾄ")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromCp932(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(ToCp932(c.text).value_or("<none>"), c.bytes) << c.bytes;
    EXPECT_TRUE(IsValidCp932(c.bytes));
  }
}

// These forms convert one way only: WAVE DASH becomes 81 60, which decodes as the full-width
// tilde.
TEST(Cp932, MapsJisFormsAndRefusesWhatItCannotHold) {
  EXPECT_EQ(ToCp932(QStringLiteral("〜")).value_or(""), "\x81\x60");  // WAVE DASH
  EXPECT_EQ(ToCp932(QStringLiteral("−")).value_or(""), "\x81\x7C");  // MINUS SIGN
  EXPECT_EQ(ToCp932(QStringLiteral("—")).value_or(""), "\x81\x5C");  // EM DASH
  EXPECT_EQ(ToCp932(QStringLiteral("¢£¬‖")).value_or(""), "\x81\x91\x81\x92\x81\xCA\x81\x61");
  for (const QString& refused :
       {QStringLiteral("😀"), QStringLiteral("é"), QStringLiteral("한"), QString(QChar(0xFFFD))}) {
    EXPECT_FALSE(ToCp932(refused)) << refused.toStdString();
    // -1 marks text that cannot be encoded, as 0 would be the length of an empty text.
    EXPECT_EQ(Cp932Length(refused), -1);
  }
  EXPECT_EQ(Cp932Length(QStringLiteral("ア1")), 3);
}

// The cases include a lead byte without its trail byte and a lead byte followed by an impossible
// one.
TEST(Cp932, InvalidBytesAreNotValid) {
  for (std::string bytes : {std::string("\x83"), std::string("\x80"), std::string("\xFF"),
                            std::string("\x81\x20"), std::string("\xED\x40")})  // last: a duplicate code
    EXPECT_FALSE(IsValidCp932(bytes)) << bytes;
}

TEST(Cp932Validator, LimitsTypedBytes) {
  QLineEdit edit;
  edit.setValidator(new Cp932Validator(4, &edit));
  edit.show();
  test::TypeText(&edit, QStringLiteral("12345"));
  EXPECT_EQ(edit.text(), QStringLiteral("1234"));

  edit.clear();
  // Each katakana takes two bytes, so the third would make six and is refused.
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
