// Code page 932 through Qt's codec (ICU's windows-31j table).
#include <QStringDecoder>
#include <QStringEncoder>

#include "ui/Cp932Codec.h"

namespace kr::ui::cp932 {

namespace {
constexpr const char* kCodec = "windows-31j";
}

QString DecodeRun(std::string_view run, bool* error) {
  QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(run.data(), static_cast<qsizetype>(run.size())));
  if (!decoder.hasError()) return text;
  if (error) *error = true;
  // The codec marks an invalid byte with SUB (U+001A). A run holds no ASCII,
  // so every SUB in it is such a mark.
  for (QChar& c : text)
    if (c.unicode() == 0x1A) c = QChar(QChar::ReplacementCharacter);
  return text;
}

std::optional<QByteArray> EncodeRun(QStringView run) {
  QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
  QByteArray bytes = encoder.encode(run);
  if (encoder.hasError()) return std::nullopt;
  return bytes;
}

}  // namespace kr::ui::cp932
