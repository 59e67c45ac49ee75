// A preference backend that keeps everything in memory: for tests, and as
// the fall-back when no other store can be had.
#pragma once

#include "settings/PreferenceStore.h"
#include "settings/PreferenceTree.h"

namespace kr {

class MemoryPreferences : public PreferenceBackend {
 public:
  std::unique_ptr<PreferenceKey> OpenKey(std::string_view path, bool create) override;

  PreferenceTree& Tree() { return tree_; }
  const PreferenceTree& Tree() const { return tree_; }

 private:
  PreferenceTree tree_;
};

}  // namespace kr
