#include "files/RecoveryCopy.h"

#include <algorithm>
#include <iterator>
#include <charconv>
#include <set>

#include "files/ResultFormat.h"

namespace kr {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kNoPath = "-";
// A path of this many bytes is no path a file system accepts.
constexpr std::size_t kMaxPathBytes = 32 * 1024;
// "yyyyMMdd-HHmmss-zzz"
constexpr std::string_view kStampPattern = "dddddddd-dddddd-ddd";

std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
  }
  return out;
}

std::string Hex64(std::uint64_t value) {
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kHexDigits[value & 0xF];
  return out;
}

int HexValue(char c) {
  const auto at = kHexDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// Plain decimal digits (at least one) that fit the type.
template <typename T>
std::optional<T> Decimal(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits `text` at single blanks into exactly `count` fields.
std::optional<std::vector<std::string_view>> Fields(std::string_view text, std::size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    const auto blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    fields.push_back(text.substr(0, blank));
    text.remove_prefix(blank + 1);
  }
  if (text.find(' ') != std::string_view::npos) return std::nullopt;
  fields.push_back(text);
  return fields;
}

bool IsStamp(std::string_view text) {
  if (text.size() != kStampPattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if ((kStampPattern[i] == 'd') != digit) return false;
    if (!digit && text[i] != kStampPattern[i]) return false;
  }
  return true;
}

bool IsOldCopyName(std::string_view name) {
  if (name.size() <= kStampPattern.size() + 1 || name[kStampPattern.size()] != '-') return false;
  return IsStamp(name.substr(0, kStampPattern.size())) &&
         RecoveryIdOfCopy(name.substr(kStampPattern.size() + 1)).has_value();
}

}  // namespace

std::string RecoveryChecksum(std::string_view checkedHeader, std::string_view document) {
  return Hex64(Fnv1a(Fnv1a(0xcbf29ce484222325ULL, checkedHeader), document));
}

Bytes EncodeRecoveryCopy(const RecoveryCopy& copy) {
  std::string fields(kRecoveryMagic);
  fields += ' ';
  fields += std::to_string(kRecoveryFormatVersion);
  fields += ' ';
  fields += std::to_string(copy.lastChange);
  fields += ' ';
  fields += std::to_string(copy.document.size());
  fields += ' ';
  fields += copy.documentPath.empty() ? std::string(kNoPath) : Hex(copy.documentPath);

  Bytes out = fields;
  out += ' ';
  out += RecoveryChecksum(fields, copy.document);
  out += '\n';
  out += copy.document;
  return out;
}

std::optional<RecoveryCopy> DecodeRecoveryCopy(std::string_view bytes) {
  const std::size_t maxHeader = kRecoveryMagic.size() + 100 + 2 * kMaxPathBytes;
  const auto lineEnd = bytes.substr(0, maxHeader).find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  const std::string_view header = bytes.substr(0, lineEnd);
  const std::string_view document = bytes.substr(lineEnd + 1);

  const auto fields = Fields(header, 6);
  if (!fields) return std::nullopt;
  const auto& f = *fields;
  if (f[0] != kRecoveryMagic || f[1] != std::to_string(kRecoveryFormatVersion)) return std::nullopt;

  const auto lastChange = Decimal<std::int64_t>(f[2]);
  const auto size = Decimal<std::size_t>(f[3]);
  if (!lastChange || !size || *size != document.size() || *size > kMaxDocumentBytes)
    return std::nullopt;

  RecoveryCopy copy;
  copy.lastChange = *lastChange;
  if (f[4] != kNoPath) {
    auto path = FromHex(f[4]);
    if (!path || path->empty() || path->size() > kMaxPathBytes) return std::nullopt;
    copy.documentPath = std::move(*path);
  }

  const std::string_view checked = header.substr(0, header.size() - f[5].size() - 1);
  if (f[5] != RecoveryChecksum(checked, document)) return std::nullopt;
  copy.document.assign(document);
  return copy;
}

bool IsRecoveryId(std::string_view id) {
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
         });
}

std::string RecoveryCopyName(std::string_view id) {
  return std::string(id) + std::string(kRecoveryCopySuffix);
}

std::string RecoveryLockName(std::string_view id) {
  return std::string(id) + std::string(kRecoveryLockSuffix);
}

std::optional<std::string> RecoveryIdOfCopy(std::string_view fileName) {
  if (!fileName.ends_with(kRecoveryCopySuffix)) return std::nullopt;
  const std::string_view id = fileName.substr(0, fileName.size() - kRecoveryCopySuffix.size());
  if (!IsRecoveryId(id)) return std::nullopt;
  return std::string(id);
}

std::vector<std::string> ClaimOrphanedCopies(const std::vector<std::string>& fileNames,
                                             std::string_view ownId, RecoveryLocks& locks) {
  std::set<std::string> ids;
  for (const std::string& name : fileNames)
    if (auto id = RecoveryIdOfCopy(name); id && *id != ownId) ids.insert(std::move(*id));
  std::vector<std::string> orphans;
  for (const std::string& id : ids)
    if (locks.TryTake(id)) orphans.push_back(id);
  return orphans;
}

std::vector<std::string> LockedIdsWithoutCopy(const std::vector<std::string>& fileNames,
                                              std::string_view ownId) {
  std::set<std::string> locked, copied;
  for (const std::string& name : fileNames) {
    if (auto id = RecoveryIdOfCopy(name)) copied.insert(std::move(*id));
    if (!name.ends_with(kRecoveryLockSuffix)) continue;
    const std::string_view id = std::string_view(name).substr(0, name.size() - kRecoveryLockSuffix.size());
    if (IsRecoveryId(id) && id != ownId) locked.emplace(id);
  }
  std::vector<std::string> ids;
  std::set_difference(locked.begin(), locked.end(), copied.begin(), copied.end(), std::back_inserter(ids));
  return ids;
}

std::string OldCopyName(std::string_view stamp, std::string_view copyName) {
  return std::string(stamp) + '-' + std::string(copyName);
}

std::vector<std::string> OldCopiesToDelete(std::vector<std::string> fileNames, std::size_t keep) {
  std::erase_if(fileNames, [](const std::string& name) { return !IsOldCopyName(name); });
  std::sort(fileNames.begin(), fileNames.end(), std::greater<>());
  fileNames.erase(std::unique(fileNames.begin(), fileNames.end()), fileNames.end());
  if (fileNames.size() <= keep) return {};
  return {fileNames.begin() + static_cast<std::ptrdiff_t>(keep), fileNames.end()};
}

}  // namespace kr
