// The preference store: a small registry-like interface over keys and typed
// values, used for the settings record and the recent-files list.
//
// Layout. Key paths are taken from the root of the current user's hive and
// written with backslashes ("\software\Hx\KR\highlight"); key and value
// names compare without regard to letter case, and a key keeps the spelling
// it was created with. Value types are those of the registry (kRegSz,
// kRegExpandSz, kRegBinary, kRegDword); texts are byte strings (UTF-8).
//
// Use. A PreferenceBackend lives as long as the application (see
// UserPreferences.h for the one the app uses). Each command makes one
// short-lived PreferenceStore over it, runs its operations and lets it go;
// destroying the store releases its current key. A failing Load or Store
// operation throws kr::Error with the message the user sees, which ends the
// command.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// One value as the store keeps it: its type number and its data bytes. Texts
// (kRegSz, kRegExpandSz) are UTF-8 bytes; a kRegDword is 4 bytes, least
// significant first.
struct StoredValue {
  std::uint32_t type = 0;
  std::string data;

  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// An open key of a backend. Names given here are already known to be
// storable (IsStorableName).
class PreferenceKey {
 public:
  virtual ~PreferenceKey() = default;
  // The value of that name, or nothing when it is missing or cannot be read.
  virtual std::optional<StoredValue> Read(std::string_view name) = 0;
  // Creates or replaces the value, whatever its old type. False on failure.
  virtual bool Write(std::string_view name, const StoredValue& value) = 0;
  // The names of the direct sub-keys and of the values, for inspection.
  virtual std::vector<std::string> SubkeyNames() = 0;
  virtual std::vector<std::string> ValueNames() = 0;
};

// Where the keys live: memory, the per-user file or the Windows registry.
class PreferenceBackend {
 public:
  virtual ~PreferenceBackend() = default;
  // Opens the key at `path` (from the root, components joined by
  // backslashes, "" for the root itself). With `create`, a missing key is
  // created together with its missing parents. Null when it cannot be done.
  virtual std::unique_ptr<PreferenceKey> OpenKey(std::string_view path, bool create) = 0;
  // A message for the user that the backend has to pass on once (the per-user
  // file was damaged and moved aside, for example), or "" when there is none.
  // Taking it clears it.
  virtual std::string TakeNotice() { return {}; }
  // Whether the backend keeps no changes for the rest of the run (its file
  // cannot be read or its folder not written) and has said so in a notice:
  // there is then no point in storing anything at the end.
  virtual bool KeepsNoChanges() const { return false; }
  // Runs `change` (loads and stores through stores over this backend) as one
  // step that no other running copy of the program can come between: on what
  // the store holds at its start, written when it ends. False when its writes
  // could not be made durable (FailureCause says why); an error escaping
  // `change` leaves the store as it was.
  virtual bool Exclusive(const std::function<void()>& change) {
    change();
    return true;
  }
  // Why the last write failed, in a few Japanese words for the message
  // ("" when the backend cannot tell).
  virtual std::string FailureCause() const { return {}; }
};

class PreferenceStore {
 public:
  // Starts with no current key.
  explicit PreferenceStore(PreferenceBackend& backend);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Makes the key current. A path beginning with "\" is taken from the root,
  // any other from the current key. With `create`, missing keys are created.
  // On failure the previous current key stays current and false is returned.
  bool SelectKey(std::string_view path, bool create);
  // Whether the key exists. Creates nothing; the current key stays.
  bool HasKey(std::string_view path);
  // Whether the current key holds a value of that name, of any type.
  bool HasValue(std::string_view name);

  // A kRegDword value. Throws "'%s' の取得に失敗しました" when the value is
  // missing or longer than 4 bytes, "'%s' のﾃﾞｰﾀ型が不正です" for another type.
  std::int32_t LoadNumber(std::string_view name);
  // LoadNumber(name) != 0, with the same failures.
  bool LoadFlag(std::string_view name);
  // A text value up to its first NUL byte; "" when the value is missing or
  // empty. Throws "'%s' のﾃﾞｰﾀ型が不正です" for a type other than a text.
  std::string LoadText(std::string_view name);

  // Write a kRegDword (flags as 1 or 0) or a kRegSz of the text's bytes
  // alone, replacing any old value. Throw "'%s' の設定に失敗しました", with
  // the backend's cause in brackets after it when it can tell one.
  void StoreNumber(std::string_view name, std::int32_t value);
  void StoreFlag(std::string_view name, bool value);
  void StoreText(std::string_view name, std::string_view text);

  // PreferenceBackend::Exclusive; throws "'%s' の設定に失敗しました" for
  // `name` (with the backend's cause) when the change could not be made
  // durable.
  void Exclusive(std::string_view name, const std::function<void()>& change);

 private:
  std::optional<std::string> ResolvePath(std::string_view path) const;
  std::optional<StoredValue> Read(std::string_view name);
  void Write(std::string_view name, const StoredValue& value);
  [[noreturn]] void Failed(std::string_view name) const;

  PreferenceBackend& backend_;
  std::unique_ptr<PreferenceKey> current_;
  std::string currentPath_;
};

}  // namespace kr
