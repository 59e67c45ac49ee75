/*
 * Serves preference keys straight from the backend's own tree, so a write through one key object
 * is seen at once by others on the same path.
 */
#include "settings/MemoryPreferences.h"

namespace kr {
namespace {

// Holds a reference to the backend's tree, so a key must not be used after its backend is gone.
class MemoryKey : public PreferenceKey {
 public:
  MemoryKey(PreferenceTree& tree, std::string path) : tree_(tree), path_(std::move(path)) {}

  std::optional<StoredValue> Read(std::string_view name) override {
    const StoredValue* value = tree_.FindValue(path_, name);
    if (!value) return std::nullopt;
    return *value;
  }
  bool Write(std::string_view name, const StoredValue& value) override {
    tree_.SetValue(path_, name, value);
    return true;
  }
  std::vector<std::string> SubkeyNames() override { return tree_.SubkeyNames(path_); }
  std::vector<std::string> ValueNames() override { return tree_.ValueNames(path_); }

 private:
  PreferenceTree& tree_;
  std::string path_;
};

}  // namespace

std::unique_ptr<PreferenceKey> MemoryPreferences::OpenKey(std::string_view path, bool create) {
  // AddKey's result is ignored: with `create` set, a key object is returned whether or not the key
  // was there before.
  if (create)
    tree_.AddKey(path);
  else if (!tree_.HasKey(path))
    return nullptr;
  return std::make_unique<MemoryKey>(tree_, std::string(path));
}

}  // namespace kr
