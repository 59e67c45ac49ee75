#include "ui/platform/Cp932.h"

#include <array>

#include "sheet/Constants.h"
#include "ui/platform/Cp932Codec.h"

namespace kr::ui {

namespace {

// Bytes 0x00-0x7F are ASCII and handled here (the codec library swaps a few
// control codes); everything else goes to the codec in runs of whole
// characters. A lead byte without a trail byte after it is no character: it
// becomes U+FFFD here, and the byte after it starts a character of its own.
QString Decode(std::string_view bytes, bool* error) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.append(QChar(b));
      ++i;
      continue;
    }
    const std::size_t start = i;
    bool brokenLead = false;
    while (i < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c < 0x80) break;
      if (!IsLeadByte(c)) {
        ++i;
      } else if (i + 1 < bytes.size() && IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
        i += 2;
      } else {
        brokenLead = true;
        break;
      }
    }
    if (i > start) out.append(cp932::DecodeRun(bytes.substr(start, i - start), error));
    if (brokenLead) {
      out.append(QChar(QChar::ReplacementCharacter));
      if (error) *error = true;
      ++i;
    }
  }
  return out;
}

}  // namespace

QString FromCp932(std::string_view bytes) { return Decode(bytes, nullptr); }

QString ToWindowsForms(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    switch (c.unicode()) {
      case 0x301C: c = QChar(0xFF5E); break;  // WAVE DASH -> FULLWIDTH TILDE
      case 0x2016: c = QChar(0x2225); break;  // DOUBLE VERTICAL LINE -> PARALLEL TO
      case 0x2212: c = QChar(0xFF0D); break;  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
      case 0x00A2: c = QChar(0xFFE0); break;  // CENT SIGN
      case 0x00A3: c = QChar(0xFFE1); break;  // POUND SIGN
      case 0x00AC: c = QChar(0xFFE2); break;  // NOT SIGN
      case 0x2014: c = QChar(0x2015); break;  // EM DASH -> HORIZONTAL BAR
      default: break;
    }
  }
  return out;
}

QString ToNumberForms(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
      c = QChar(u'0' + (u - 0xFF10));  // FULLWIDTH DIGIT ZERO..NINE
    else if (u == 0xFF0B)
      c = QLatin1Char('+');
    else if (u == 0xFF0D || u == 0x2212)  // FULLWIDTH HYPHEN-MINUS, MINUS SIGN
      c = QLatin1Char('-');
    else if (u == 0xFF0F)
      c = QLatin1Char('/');
  }
  return out;
}

std::optional<std::string> ToCp932(const QString& input) {
  const QString text = ToWindowsForms(input);
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()) * 2);
  qsizetype i = 0;
  while (i < text.size()) {
    const char16_t u = text.at(i).unicode();
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < text.size() && text.at(j).unicode() >= 0x80) ++j;
    const QStringView run = QStringView(text).mid(i, j - i);
    const auto encoded = cp932::EncodeRun(run);
    if (!encoded) return std::nullopt;
    const QByteArray& bytes = *encoded;
    // Anything the codec only approximates (a fallback or a substitute)
    // does not decode back to the same text: refuse it.
    bool error = false;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (Decode(view, &error) != run || error) return std::nullopt;
    out.append(view);
    i = j;
  }
  return out;
}

bool IsValidCp932(std::string_view bytes) {
  bool error = false;
  const QString text = Decode(bytes, &error);
  if (error) return false;
  const auto back = ToCp932(text);
  return back && *back == bytes;
}

int Cp932Length(const QString& text) {
  const auto bytes = ToCp932(text);
  return bytes ? static_cast<int>(bytes->size()) : -1;
}

namespace {

// Cp932CanHold's table: whether ToCp932 encodes each UTF-16 unit alone.
using UnitTable = std::array<bool, 0x10000>;

UnitTable MakeUnitTable() {
  UnitTable held{};
  for (char16_t u = 0; u < 0x80; ++u) held[u] = true;  // ASCII passes as it is
  // Every byte sequence CP932 may hold beyond ASCII (a single byte that is no
  // lead byte, a lead byte and a trail byte), each between blanks so that
  // the codec takes it as a run of its own: whatever a character encodes to
  // decodes back to it, so it is among what these decode to.
  std::string sequences;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) {
      sequences += static_cast<char>(lead);
      sequences += ' ';
      continue;
    }
    for (int trail = 0x40; trail <= 0xFF; ++trail) {
      if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
      sequences += static_cast<char>(lead);
      sequences += static_cast<char>(trail);
      sequences += ' ';
    }
  }
  QString candidates = Decode(sequences, nullptr);
  // The JIS forms are encoded as their Windows forms.
  for (char32_t u = 0x80; u < 0x10000; ++u) {
    const QChar c(static_cast<char16_t>(u));
    if (ToWindowsForms(QString(c)) != QString(c)) candidates += c;
  }
  for (QChar c : candidates) {
    const char16_t u = c.unicode();
    if (!held[u]) held[u] = ToCp932(QString(c)).has_value();
  }
  return held;
}

}  // namespace

bool Cp932CanHold(QStringView text) {
  static const UnitTable held = MakeUnitTable();
  bool all = true;
  for (QChar c : text) all &= held[c.unicode()];
  return all;
}

Cp932Validator::Cp932Validator(int maxBytes, QObject* parent, bool allowControls)
    : QValidator(parent), maxBytes_(maxBytes), allowControls_(allowControls) {}

QValidator::State Cp932Validator::validate(QString& input, int& /*pos*/) const {
  // The JIS forms are swapped one for one, so the cursor position stays valid.
  input = ToWindowsForms(input);
  if (!allowControls_)
    for (QChar c : input)
      if (c.unicode() < 0x20 || c.unicode() == 0x7F) return Invalid;
  const int length = Cp932Length(input);
  if (length < 0) return Invalid;
  if (maxBytes_ >= 0 && length > maxBytes_) return Invalid;
  return Acceptable;
}

void Cp932Validator::fixup(QString& input) const { input = ToWindowsForms(input); }

}  // namespace kr::ui
