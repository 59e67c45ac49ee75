// The code page 932 conversion itself, one implementation per platform:
// Qt's "windows-31j" codec (ICU) on Linux, the system's code page 932 on
// Windows, where a Qt without ICU has no Shift-JIS codec. Both take runs of
// non-ASCII characters only: the caller handles 0x00-0x7F itself, so runs
// start and end on character boundaries, and both must give the same answers
// (one table of cases is run against each).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

namespace kr::ui::cp932 {

// Decodes a run of whole characters: single bytes 0x80-0xFF that are no lead
// byte, and lead bytes each followed by a trail byte. Each of them that is
// not a CP932 character comes out as one U+FFFD and sets *error.
QString DecodeRun(std::string_view run, bool* error);

// Encodes a run of characters U+0080 and above; nullopt when any of them has
// no CP932 form (nothing is substituted).
std::optional<QByteArray> EncodeRun(QStringView run);

}  // namespace kr::ui::cp932
