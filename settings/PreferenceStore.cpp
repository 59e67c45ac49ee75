#include "settings/PreferenceStore.h"

#include "base/Error.h"
#include "settings/Names.h"

namespace kr {
namespace {

constexpr std::string_view kReadFailed = "'%s' の取得に失敗しました";
constexpr std::string_view kWrongType = "'%s' のﾃﾞｰﾀ型が不正です";
constexpr std::string_view kWriteFailed = "'%s' の設定に失敗しました";

}  // namespace

PreferenceStore::PreferenceStore(PreferenceBackend& backend) : backend_(backend) {}

PreferenceStore::~PreferenceStore() = default;

// With "software\Hx" current, "KR" gives "software\Hx\KR" and "\KR" gives "KR". An empty path
// means the current key, or the root when there is none, and "\" alone means the root. An empty
// component, as in "a\\b" or "a\", makes the whole path invalid.
std::optional<std::string> PreferenceStore::ResolvePath(std::string_view path) const {
  std::string full;
  if (!path.empty() && path.front() == '\\') {
    path.remove_prefix(1);
  } else if (current_) {
    full = currentPath_;
  }
  if (path.empty()) return full;
  while (true) {
    const auto end = path.find('\\');
    const std::string_view part = path.substr(0, end);
    if (part.empty() || !IsStorableName(part)) return std::nullopt;
    if (!full.empty()) full += '\\';
    full += part;
    if (end == std::string_view::npos) return full;
    path.remove_prefix(end + 1);
  }
}

bool PreferenceStore::SelectKey(std::string_view path, bool create) {
  const auto full = ResolvePath(path);
  if (!full) return false;
  auto key = backend_.OpenKey(*full, create);
  if (!key) return false;
  // Key and path change together, and only after the open succeeded, because ResolvePath puts
  // currentPath_ in front of relative paths.
  current_ = std::move(key);
  currentPath_ = *full;
  return true;
}

bool PreferenceStore::HasKey(std::string_view path) {
  const auto full = ResolvePath(path);
  return full && backend_.OpenKey(*full, false) != nullptr;
}

std::optional<StoredValue> PreferenceStore::Read(std::string_view name) {
  if (!current_ || !IsStorableName(name)) return std::nullopt;
  return current_->Read(name);
}

void PreferenceStore::Write(std::string_view name, const StoredValue& value) {
  if (!current_ || !IsStorableName(name) || !current_->Write(name, value)) Failed(name);
}

void PreferenceStore::Failed(std::string_view name) const {
  std::string message = FormatMessage(kWriteFailed, name);
  if (const std::string cause = backend_.FailureCause(); !cause.empty()) message += "(" + cause + ")";
  throw Error(message);
}

void PreferenceStore::Exclusive(std::string_view name, const std::function<void()>& change) {
  if (!backend_.Exclusive(change)) Failed(name);
}

bool PreferenceStore::HasValue(std::string_view name) { return Read(name).has_value(); }

std::int32_t PreferenceStore::LoadNumber(std::string_view name) {
  // Read as into a 4-byte buffer: longer data does not fit, shorter data
  // leaves the high bytes zero.
  const auto value = Read(name);
  // Size is tested before type, so a 5-byte text reports a failed read, while a 2-byte text
  // reports a wrong type.
  if (!value || value->data.size() > 4) throw Error(FormatMessage(kReadFailed, name));
  if (value->type != kRegDword) throw Error(FormatMessage(kWrongType, name));
  std::uint32_t number = 0;
  // The bytes 2C 01 give 0x2C + 0x100 = 300.
  for (std::size_t i = 0; i < value->data.size(); ++i)
    number |= std::uint32_t{static_cast<unsigned char>(value->data[i])} << (8 * i);
  return static_cast<std::int32_t>(number);
}

bool PreferenceStore::LoadFlag(std::string_view name) { return LoadNumber(name) != 0; }

std::string PreferenceStore::LoadText(std::string_view name) {
  const auto value = Read(name);
  // Empty data returns before the type check, so even an empty binary value loads as "" instead of
  // throwing.
  if (!value || value->data.empty()) return {};
  if (value->type != kRegSz && value->type != kRegExpandSz)
    throw Error(FormatMessage(kWrongType, name));
  return value->data.substr(0, value->data.find('\0'));
}

void PreferenceStore::StoreNumber(std::string_view name, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string data(4, '\0');
  // Shifting the unsigned form fixes the byte order on every host: -2 is stored as FE FF FF FF.
  for (std::size_t i = 0; i < 4; ++i) data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  Write(name, StoredValue{kRegDword, std::move(data)});
}

void PreferenceStore::StoreFlag(std::string_view name, bool value) {
  StoreNumber(name, value ? 1 : 0);
}

void PreferenceStore::StoreText(std::string_view name, std::string_view text) {
  Write(name, StoredValue{kRegSz, std::string(text)});
}

}  // namespace kr
