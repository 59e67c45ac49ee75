// The in-memory preference store, whose value writes a test can make fail
// (a registry key without rights, a full disk) or throw.
#pragma once

#include <functional>
#include <memory>

#include "settings/MemoryPreferences.h"

namespace kr::ui::test {

class TestPreferences : public MemoryPreferences {
 public:
  // Asked before each value is written: false makes that write fail. It
  // may throw instead. Unset, every write goes through.
  std::function<bool()> allowWrite;

  std::unique_ptr<PreferenceKey> OpenKey(std::string_view path, bool create) override {
    auto key = MemoryPreferences::OpenKey(path, create);
    if (!key) return key;
    return std::make_unique<Key>(std::move(key), allowWrite);
  }

 private:
  class Key : public PreferenceKey {
   public:
    Key(std::unique_ptr<PreferenceKey> key, const std::function<bool()>& allow)
        : key_(std::move(key)), allow_(allow) {}
    std::optional<StoredValue> Read(std::string_view name) override { return key_->Read(name); }
    bool Write(std::string_view name, const StoredValue& value) override {
      if (allow_ && !allow_()) return false;
      return key_->Write(name, value);
    }
    std::vector<std::string> SubkeyNames() override { return key_->SubkeyNames(); }
    std::vector<std::string> ValueNames() override { return key_->ValueNames(); }

   private:
    std::unique_ptr<PreferenceKey> key_;
    const std::function<bool()>& allow_;
  };
};

}  // namespace kr::ui::test
