/*
 * Builds the strings shown or spoken for a cell from its row, column and bytes. ReplayNotice joins
 * CellName and CellDescription into one notice, while ShownText bounds how much is decoded and
 * ShownPart how much decoded text is laid out. None of the functions keeps state between calls.
 */
#include "ui/sheet/CellLabels.h"

#include <QTextDocument>
#include <algorithm>

#include "ui/platform/Cp932.h"

namespace kr::ui {

QString CellName(int row, ItemKind item) {
  const std::string_view name = ItemName(item);
  return FromCp932(LetterOf(row)) + QLatin1Char(' ') +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString CellDescription(ItemKind item, bool highlighted) {
  return item == ItemKind::Price && highlighted ? QStringLiteral("最高値付近") : QString();
}

QString ReplayNotice(bool undone, int row, ItemKind item, const QString& text, bool highlighted) {
  const QString done = undone ? QStringLiteral("元に戻しました。") : QStringLiteral("やり直しました。");
  // A negative row returns before CellName, so item, text and highlighted go unread.
  if (row < 0) return done + QStringLiteral("共通部分");
  QString notice = done + CellName(row, item) + QLatin1Char(' ') + (text.isEmpty() ? QStringLiteral("空欄") : text);
  const QString description = CellDescription(item, highlighted);
  if (!description.isEmpty()) notice += QLatin1Char(' ') + description;
  return notice;
}

QString ShownText(const Bytes& bytes) {
  // Two bytes at most for each character: decoding this much is enough.
  constexpr std::size_t kMostBytes = 2 * static_cast<std::size_t>(kMostShownCharacters);
  if (bytes.size() <= kMostBytes) return FromCp932(bytes);
  // Cut between two characters: a lead byte takes the byte after it along.
  std::size_t cut = 0;
  while (cut < kMostBytes) {
    const auto byte = static_cast<unsigned char>(bytes[cut]);
    const std::size_t length = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 2 : 1;
    // A lead byte at offset 8191 would need offset 8192, past the limit, so cut stays at 8191.
    if (cut + length > kMostBytes) break;
    cut += length;
  }
  // 8192 single-byte characters pass the loop, so left() still has to trim them to 4096.
  return FromCp932(std::string_view(bytes).substr(0, cut)).left(kMostShownCharacters) + QChar(0x2026);
}

QString ShownPart(const QString& text, int width) {
  // Width 100 gives 208 UTF-16 units; zero or less gives 8, keeping length - 1 a valid index.
  qsizetype length = 2 * static_cast<qsizetype>(std::max(width, 0)) + 8;
  if (length >= text.size()) return text;
  if (text.at(length - 1).isHighSurrogate()) ++length;
  return text.left(length);
}

QString CellToolTip(ItemKind item, const QString& text) {
  if (!IsWeekItem(item) || text.isEmpty()) return QString();
  // Qt tool tips render text resembling HTML as rich text, so it is escaped first.
  return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

}  // namespace kr::ui
