#include "settings/PreferenceTree.h"

#include <algorithm>
#include <set>
#include <utility>

#include "settings/Names.h"

namespace kr {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty()) return parts;
  while (true) {
    const auto end = path.find('\\');
    parts.push_back(path.substr(0, end));
    if (end == std::string_view::npos) return parts;
    path.remove_prefix(end + 1);
  }
}

std::string JoinPath(const std::vector<std::string_view>& parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) path += '\\';
    path += parts[i];
  }
  return path;
}

// The folded prefix below which the sub-keys of `folded` lie.
std::string ChildPrefix(std::string_view folded) {
  return folded.empty() ? std::string() : std::string(folded) + '\\';
}

}  // namespace

const PreferenceTree::Key* PreferenceTree::Find(std::string_view folded) const {
  const auto it = keys_.find(folded);
  return it == keys_.end() ? nullptr : &it->second;
}

PreferenceTree::Key* PreferenceTree::Find(std::string_view folded) {
  return const_cast<Key*>(std::as_const(*this).Find(folded));
}

const PreferenceTree::Key* PreferenceTree::AtOrBelow(std::string_view folded) const {
  if (const Key* key = Find(folded)) return key;
  const std::string prefix = ChildPrefix(folded);
  const auto it = keys_.lower_bound(prefix);
  return it != keys_.end() && StartsWith(it->first, prefix) ? &it->second : nullptr;
}

bool PreferenceTree::HasKey(std::string_view path) const {
  return path.empty() || AtOrBelow(FoldCase(path)) != nullptr;
}

PreferenceTree::Key& PreferenceTree::Insert(std::string_view path) {
  // The longest part of the path that exists already keeps its spelling.
  auto parts = SplitPath(path);
  for (std::size_t count = parts.size(); count > 0; --count) {
    const Key* known = AtOrBelow(FoldCase(JoinPath(parts, count)));
    if (!known) continue;
    const auto knownParts = SplitPath(known->path);
    std::copy(knownParts.begin(), knownParts.begin() + count, parts.begin());
    break;
  }
  Key key;
  key.path = JoinPath(parts, parts.size());
  std::string folded = FoldCase(key.path);
  return keys_.insert_or_assign(std::move(folded), std::move(key)).first->second;
}

bool PreferenceTree::AddKey(std::string_view path) {
  if (HasKey(path)) return false;
  Insert(path);
  return true;
}

const StoredValue* PreferenceTree::FindValue(std::string_view key, std::string_view name) const {
  const Key* found = Find(FoldCase(key));
  if (!found) return nullptr;
  const auto it = found->index.find(FoldCase(name));
  return it == found->index.end() ? nullptr : &found->values[it->second].value;
}

bool PreferenceTree::SetValue(std::string_view key, std::string_view name, StoredValue value) {
  Key* found = Find(FoldCase(key));
  if (!found) found = &Insert(key);
  const auto [it, added] = found->index.emplace(FoldCase(name), found->values.size());
  if (added) {
    found->values.push_back(Value{std::string(name), std::move(value)});
    return true;
  }
  StoredValue& existing = found->values[it->second].value;
  if (existing == value) return false;
  existing = std::move(value);
  return true;
}

std::vector<std::string> PreferenceTree::SubkeyNames(std::string_view path) const {
  const std::string prefix = ChildPrefix(FoldCase(path));
  const std::size_t depth = SplitPath(path).size();
  std::vector<std::string> names;
  std::set<std::string, std::less<>> seen;
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && StartsWith(it->first, prefix); ++it) {
    if (it->second.path.empty()) continue;  // the root's own values
    const auto name = SplitPath(it->second.path)[depth];
    if (seen.insert(FoldCase(name)).second) names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> PreferenceTree::ValueNames(std::string_view path) const {
  std::vector<std::string> names;
  if (const Key* key = Find(FoldCase(path)))
    for (const auto& value : key->values) names.push_back(value.name);
  return names;
}

}  // namespace kr
