// Code page 932 through Qt's codec (ICU's windows-31j table).
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

#include "ui/platform/Cp932Codec.h"

namespace kr::ui::cp932 {

namespace {
constexpr const char* kCodec = "windows-31j";
}

QString DecodeRun(std::string_view run, bool* error) {
  // Opening an ICU converter costs more than most conversions: one serves
  // the strings of its thread until it meets an error, which ICU's converter
  // keeps past a reset.
  thread_local std::optional<QStringDecoder> reused;
  if (!reused) reused.emplace(kCodec, QStringConverter::Flag::Stateless);
  QStringDecoder& decoder = *reused;
  decoder.resetState();
  QString text = decoder.decode(QByteArrayView(run.data(), static_cast<qsizetype>(run.size())));
  if (!decoder.hasError()) return text;
  reused.reset();
  if (error) *error = true;
  // The codec marks an invalid byte with SUB (U+001A). A run holds no ASCII,
  // so every SUB in it is such a mark.
  for (QChar& c : text)
    if (c.unicode() == 0x1A) c = QChar(QChar::ReplacementCharacter);
  return text;
}

std::optional<QByteArray> EncodeRun(QStringView run) {
  // A fresh encoder each time: ICU's, once reset, no longer reports the
  // characters it cannot encode. Encoding runs only on edits.
  QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
  QByteArray bytes = encoder.encode(run);
  if (encoder.hasError()) return std::nullopt;
  return bytes;
}

}  // namespace kr::ui::cp932
