// The bridge between the sheet's Shift-JIS bytes (code page 932) and the
// QStrings that widgets show.
#pragma once

#include <QByteArray>
#include <QString>
#include <QValidator>
#include <optional>
#include <string>

namespace kr::ui {

// Decodes Shift-JIS bytes for display. Bytes that are not valid CP932 come out
// as U+FFFD; use IsValidCp932() to tell whether a text round-trips.
QString FromCp932(std::string_view bytes);

// Whether the bytes are a complete, valid CP932 text that decodes and encodes
// back to the same bytes.
bool IsValidCp932(std::string_view bytes);

// Maps the JIS forms that input methods often produce to the forms code page
// 932 holds (WAVE DASH to FULLWIDTH TILDE and six more).
QString ToWindowsForms(const QString& text);

// Folds the full-width digits and the full-width + - / (and MINUS SIGN),
// which a Japanese input method types, to their ASCII forms, one for one:
// prices and grazing counts are numbers whatever mode the input method is in.
QString ToNumberForms(const QString& text);

// Encodes a text as CP932 after ToWindowsForms(); nullopt when any character
// cannot be encoded (nothing is ever substituted).
std::optional<std::string> ToCp932(const QString& text);

// The CP932 byte length of a text, or -1 when it cannot be encoded.
int Cp932Length(const QString& text);

// Whether ToCp932 encodes `text`, answered without converting it: ToCp932
// converts a text character by character, so it does exactly when it
// encodes each character alone (a surrogate, alone or in a pair, never
// encodes). The answers come from a table of every UTF-16 unit, made once,
// when first asked, from the platform's own codec (the characters it decodes
// CP932's byte sequences to, each checked with ToCp932), so they agree with
// ToCp932 and cost a look-up per character.
bool Cp932CanHold(QStringView text);

// A validator for line edits: refuses text that CP932 cannot hold or whose
// CP932 form is longer than `maxBytes` (a full-width character counts two),
// and, unless allowed, control characters (a TAB or line break in a cell would
// split the document's fields). JIS forms are swapped for the Windows forms as
// they arrive. maxBytes < 0 means no length limit.
class Cp932Validator : public QValidator {
 public:
  explicit Cp932Validator(int maxBytes, QObject* parent = nullptr, bool allowControls = false);
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  int maxBytes() const { return maxBytes_; }

 private:
  int maxBytes_;
  bool allowControls_;
};

}  // namespace kr::ui
