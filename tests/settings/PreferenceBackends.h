// The preference backends under test, each in a fresh, private state, and
// helpers to plant raw values and to list everything a store holds. One typed
// test suite runs against all of them: memory everywhere, the per-user file
// where there is no registry, the registry on Windows (under Wine in CI).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/MemoryPreferences.h"
#include "settings/Names.h"
#include "settings/PreferenceStore.h"

namespace kr::test {

struct MemoryBackend {
  MemoryPreferences backend;
};

// A folder of its own below the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kr::test

// The system's own store: NativeBackend, kNativeBackendName and ProcessId(),
// from NativeBackendPosix.h or NativeBackendWin.h, chosen by the build.
#include KANAROLL_NATIVE_BACKEND

namespace kr::test {

inline TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("kanaroll-test-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

using AllBackends = ::testing::Types<MemoryBackend, NativeBackend>;

struct BackendNames {
  template <typename T>
  static std::string GetName(int) {
    if (std::is_same_v<T, MemoryBackend>) return "Memory";
    return kNativeBackendName;
  }
};

// A test that runs once for each backend of AllBackends.
template <typename Env>
class BackendTest : public ::testing::Test {
 protected:
  PreferenceBackend& backend() { return env_.backend; }
  Env env_;
};

// Wraps a backend so that writes of one value name fail, the way a full disk
// or a denied registry write would.
class FailingWrites : public PreferenceBackend {
 public:
  FailingWrites(PreferenceBackend& inner, std::string failingName)
      : inner_(inner), failingName_(std::move(failingName)) {}

  std::unique_ptr<PreferenceKey> OpenKey(std::string_view path, bool create) override {
    auto key = inner_.OpenKey(path, create);
    if (!key) return nullptr;
    return std::make_unique<Key>(std::move(key), failingName_);
  }

 private:
  class Key : public PreferenceKey {
   public:
    Key(std::unique_ptr<PreferenceKey> inner, const std::string& failingName)
        : inner_(std::move(inner)), failingName_(failingName) {}
    std::optional<StoredValue> Read(std::string_view name) override { return inner_->Read(name); }
    bool Write(std::string_view name, const StoredValue& value) override {
      return !EqualIgnoringCase(name, failingName_) && inner_->Write(name, value);
    }
    std::vector<std::string> SubkeyNames() override { return inner_->SubkeyNames(); }
    std::vector<std::string> ValueNames() override { return inner_->ValueNames(); }

   private:
    std::unique_ptr<PreferenceKey> inner_;
    const std::string& failingName_;
  };

  PreferenceBackend& inner_;
  std::string failingName_;
};

}  // namespace kr::test

namespace kr {
inline void PrintTo(const StoredValue& value, std::ostream* out) {
  *out << "{type " << value.type << ", \"" << value.data << "\"}";
}
}  // namespace kr

namespace kr::test {

inline StoredValue Dword(std::uint32_t n) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return {kRegDword, data};
}
inline StoredValue Text(std::string text) { return {kRegSz, std::move(text)}; }

// Writes a raw value, creating the key ("" names the root).
inline void Plant(PreferenceBackend& backend, std::string_view key, std::string_view name,
                  const StoredValue& value) {
  auto opened = backend.OpenKey(key, true);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->Write(name, value));
}

// Every key (as "path") and value (as "path:name=type:hex bytes") below the
// root, depth first, sub-keys and values in folded order so that backends
// with different enumeration orders compare alike.
inline std::vector<std::string> Dump(PreferenceBackend& backend) {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> walk = [&](const std::string& path) {
    auto key = backend.OpenKey(path, false);
    if (!key) return;
    auto byFold = [](const std::string& a, const std::string& b) { return FoldCase(a) < FoldCase(b); };
    auto values = key->ValueNames();
    std::sort(values.begin(), values.end(), byFold);
    for (const auto& name : values) {
      const auto value = key->Read(name);
      std::string line = path + ":" + name + "=" + std::to_string(value ? value->type : 0) + ":";
      static constexpr char kHex[] = "0123456789abcdef";
      for (const char c : value ? value->data : std::string()) {
        line += kHex[static_cast<unsigned char>(c) >> 4];
        line += kHex[static_cast<unsigned char>(c) & 0xF];
      }
      lines.push_back(line);
    }
    auto subkeys = key->SubkeyNames();
    std::sort(subkeys.begin(), subkeys.end(), byFold);
    for (const auto& name : subkeys) {
      const std::string child = path.empty() ? name : path + "\\" + name;
      lines.push_back(child);
      walk(child);
    }
  };
  walk("");
  return lines;
}

}  // namespace kr::test
