/*
 * Stores preferences under a base key of HKEY_CURRENT_USER. OpenKey joins the base with the
 * caller's path and returns a RegistryKey that owns the opened handle; reading, writing and
 * listing then go through that object. Names and texts pass through Widen on the way in and Narrow
 * on the way out, so callers deal in UTF-8, while other value types keep their raw bytes.
 * Exclusive is a separate step: Read and Write do not take its mutex, so a sequence that must not
 * interleave with another process has to run inside it.
 */
#include "settings/RegistryPreferences.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>
#include <optional>

namespace kr {
namespace {

// nullopt means malformed UTF-8. Empty text is answered first because MultiByteToWideChar treats a
// zero length as an error, which would look the same.
std::optional<std::wstring> Widen(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // This call only measures. The size is passed explicitly, so no terminating NUL is counted: the
  // bytes C3 A9 give a length of 1.
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

// Unlike Widen this has no failure to report: with flags 0 an unpaired surrogate becomes U+FFFD
// instead of stopping the conversion.
std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// REG_MULTI_SZ is not text here, so its UTF-16 bytes and inner NULs reach the caller unconverted.
bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Closes the handle exactly when the object goes, so it must be given a successfully opened key
// that nobody else closes.
class RegistryKey : public PreferenceKey {
 public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() override { ::RegCloseKey(key_); }

  // A missing value, a malformed name and a failed query all come back as nullopt.
  std::optional<StoredValue> Read(std::string_view name) override {
    const auto wideName = Widen(name);
    if (!wideName) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key_, wideName->c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::string data;
    for (int attempt = 0;; ++attempt) {  // the value may grow in between
      data.resize(size);
      // Goes in as the buffer's capacity and comes out as the value's size. If a value of 10 bytes
      // has grown to 14, the call fails with ERROR_MORE_DATA, got is 14 and the next round makes
      // that much room; the fourth such failure gives up.
      DWORD got = size;
      const LONG status = ::RegQueryValueExW(
          key_, wideName->c_str(), nullptr, &type,
          size == 0 ? nullptr : reinterpret_cast<BYTE*>(data.data()), &got);
      if (status == ERROR_SUCCESS) {
        // The value may also have shrunk since it was measured.
        data.resize(got);
        break;
      }
      if (status != ERROR_MORE_DATA || attempt == 3) return std::nullopt;
      size = got;
    }
    if (IsText(type)) {
      // UTF-16 code units; an odd trailing byte cannot be a character.
      std::wstring wide(data.size() / 2, L'\0');
      // Copies whole units only: 7 bytes make 3 units, so 6 bytes are copied.
      std::memcpy(wide.data(), data.data(), wide.size() * 2);
      // The terminating NUL goes (a text another program wrote may lack it).
      if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
      data = Narrow(wide);
    }
    return StoredValue{type, std::move(data)};
  }

  bool Write(std::string_view name, const StoredValue& value) override {
    const auto wideName = Widen(name);
    if (!wideName) return false;
    std::string data = value.data;
    if (IsText(value.type)) {
      // Malformed text is refused before the registry is touched, so the old value stays.
      const auto wide = Widen(value.data);
      if (!wide) return false;
      // With its terminating NUL, as the registry's texts are meant to be:
      // without it, what a reader finds beyond the count depends on the
      // memory the text happened to sit in (Wine then takes the NUL that
      // follows, or not), and `reg export` loses the last character.
      data.assign(reinterpret_cast<const char*>(wide->c_str()), (wide->size() + 1) * 2);
    }
    // The size is in bytes, not characters: the text "ab" goes out as 3 units with its NUL, 6
    // bytes.
    return ::RegSetValueExW(key_, wideName->c_str(), 0, value.type,
                            reinterpret_cast<const BYTE*>(data.data()),
                            static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
  }

  // Collects the names before returning, so a caller may delete subkeys while walking the list
  // without shifting the indices used here.
  std::vector<std::string> SubkeyNames() override {
    std::vector<std::string> names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      // Reset each round, because the call overwrites it with the length of the name found. Key
      // names have at most 255 characters, plus the NUL.
      DWORD length = 256;
      if (::RegEnumKeyExW(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return names;
      names.push_back(Narrow(std::wstring_view(name, length)));
    }
  }

  std::vector<std::string> ValueNames() override {
    std::vector<std::string> names;
    // Value names may be far longer than key names: up to 16383 characters, plus the NUL.
    std::wstring name(16384, L'\0');
    for (DWORD i = 0;; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      if (::RegEnumValueW(key_, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        return names;
      names.push_back(Narrow(std::wstring_view(name.data(), length)));
    }
  }

 private:
  HKEY key_;
};

// Adds the backslash only between two non-empty parts: "Test" and "App" give "Test\App", and an
// empty base leaves the path as it is.
std::string Join(const std::string& base, std::string_view path) {
  if (base.empty()) return std::string(path);
  if (path.empty()) return base;
  return base + '\\' + std::string(path);
}

}  // namespace

RegistryPreferences::RegistryPreferences(std::string base) : base_(std::move(base)) {}

// With `create`, an existing key is simply opened and missing parent keys are made too. Returns
// null when the path is malformed or the registry refuses.
std::unique_ptr<PreferenceKey> RegistryPreferences::OpenKey(std::string_view path, bool create) {
  const auto wide = Widen(Join(base_, path));
  if (!wide) return nullptr;
  HKEY key = nullptr;
  const LONG status =
      create ? ::RegCreateKeyExW(HKEY_CURRENT_USER, wide->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr)
             : ::RegOpenKeyExW(HKEY_CURRENT_USER, wide->c_str(), 0, KEY_ALL_ACCESS, &key);
  if (status != ERROR_SUCCESS) return nullptr;
  return std::make_unique<RegistryKey>(key);
}

bool RegistryPreferences::Exclusive(const std::function<void()>& change) {
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\Kanaroll.Preferences");
  // A holder that ended without letting go gives it up (WAIT_ABANDONED); one
  // that hangs is not waited for beyond a while.
  const bool held = mutex && ::WaitForSingleObject(mutex, 10000) != WAIT_TIMEOUT;
  // An exception from `change` must not skip the release: the mutex would stay owned by this
  // thread and other processes would sit out their full wait.
  try {
    change();
  } catch (...) {
    if (held) ::ReleaseMutex(mutex);
    if (mutex) ::CloseHandle(mutex);
    throw;
  }
  // After a timeout `change` has run without the mutex, and a thread may not release one it does
  // not own.
  if (held) ::ReleaseMutex(mutex);
  if (mutex) ::CloseHandle(mutex);
  return true;
}

// An empty base is refused, since it would name HKEY_CURRENT_USER itself.
bool RegistryPreferences::DeleteTree(const std::string& base) {
  const auto wide = Widen(base);
  return wide && !wide->empty() && ::RegDeleteTreeW(HKEY_CURRENT_USER, wide->c_str()) == ERROR_SUCCESS;
}

}  // namespace kr
