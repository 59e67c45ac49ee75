// Keys and values held in memory, with the store's rules: names compare
// without regard to case, a key keeps the spelling it was created with, and
// the parents of a key exist with it. Shared by the in-memory backend and the
// per-user file.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "settings/PreferenceStore.h"

namespace kr {

class PreferenceTree {
 public:
  struct Value {
    std::string name;
    StoredValue value;
    friend bool operator==(const Value&, const Value&) = default;
  };
  // A key that was created or holds values; its parents exist implicitly.
  // `path` is from the root, components joined by backslashes ("" = root).
  struct Key {
    std::string path;
    std::vector<Value> values;
    std::map<std::string, std::size_t, std::less<>> index;  // folded name -> values

    // Creates or replaces the value. Returns whether the key changed.
    bool Set(std::string_view name, StoredValue value);
    friend bool operator==(const Key&, const Key&) = default;
  };
  // Keyed by FoldCase(path), which gives the order and the lookup.
  using KeyMap = std::map<std::string, Key, std::less<>>;

  // Whether the key exists, explicitly or as a parent. The root always does.
  bool HasKey(std::string_view path) const;
  // Creates the key. Returns whether the tree changed.
  bool AddKey(std::string_view path);
  // The value, or null when the key or the value is missing.
  const StoredValue* FindValue(std::string_view key, std::string_view name) const;
  // Creates or replaces the value (and the key when missing). Returns
  // whether the tree changed.
  bool SetValue(std::string_view key, std::string_view name, StoredValue value);
  // The key itself, created when it is missing or exists only as a parent.
  // The reference stays valid while the tree lives, so a reader can add many
  // values to one long key without looking it up again for each.
  Key& Open(std::string_view path);

  std::vector<std::string> SubkeyNames(std::string_view path) const;
  std::vector<std::string> ValueNames(std::string_view path) const;

  // The explicit keys, ordered by their folded paths; values in the order
  // they were first written.
  const KeyMap& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }

  friend bool operator==(const PreferenceTree&, const PreferenceTree&) = default;

 private:
  const Key* Find(std::string_view folded) const;
  Key* Find(std::string_view folded);
  // The first key that is `folded` or lies below it, or null.
  const Key* AtOrBelow(std::string_view folded) const;
  // Adds the key at `path`, whose folded form is `folded`.
  Key& Insert(std::string_view path, std::string folded);

  KeyMap keys_;
};

}  // namespace kr
