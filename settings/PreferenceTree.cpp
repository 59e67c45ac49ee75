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

// Where each component of a path ends: at the backslash after it, or at the
// end of the path for the last one. Folding keeps the backslashes, so the
// components of a path and of its folded form match one to one.
std::vector<std::size_t> ComponentEnds(std::string_view path) {
  std::vector<std::size_t> ends;
  if (path.empty()) return ends;
  for (std::size_t pos = path.find('\\'); pos != std::string_view::npos; pos = path.find('\\', pos + 1))
    ends.push_back(pos);
  ends.push_back(path.size());
  return ends;
}

// The end of the first `count` (at least one) components of a path.
std::size_t ComponentEnd(std::string_view path, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    pos = path.find('\\', i == 0 ? 0 : pos + 1);
    if (pos == std::string_view::npos) return path.size();
  }
  return pos;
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

PreferenceTree::Key& PreferenceTree::Insert(std::string_view path, std::string folded) {
  // The longest leading part of the path that exists already keeps its
  // spelling. Whether the first n components exist can only turn from yes to
  // no as n grows, so a binary search finds that part with a few lookups of
  // the whole path, however deep the key lies. Most keys are added below one
  // that exists, so the parent is tried first.
  const auto ends = ComponentEnds(folded);
  std::size_t low = 0;
  std::size_t high = ends.size();
  const Key* knownKey = nullptr;
  const auto probe = [&](std::size_t count) {
    if (const Key* key = AtOrBelow(std::string_view(folded).substr(0, ends[count - 1]))) {
      low = count;
      knownKey = key;
    } else {
      high = count - 1;
    }
  };
  if (high > 1) probe(high - 1);
  while (low < high) probe(low + (high - low + 1) / 2);
  const std::size_t known = low;
  Key key;
  key.path = known == 0 ? std::string(path)
                        : std::string(knownKey->path.substr(0, ComponentEnd(knownKey->path, known))) +
                              std::string(path.substr(ComponentEnd(path, known)));
  return keys_.insert_or_assign(std::move(folded), std::move(key)).first->second;
}

PreferenceTree::Key& PreferenceTree::Open(std::string_view path) {
  std::string folded = FoldCase(path);
  if (Key* found = Find(folded)) return *found;
  return Insert(path, std::move(folded));
}

bool PreferenceTree::AddKey(std::string_view path) {
  if (path.empty()) return false;
  std::string folded = FoldCase(path);
  if (AtOrBelow(folded)) return false;
  Insert(path, std::move(folded));
  return true;
}

const StoredValue* PreferenceTree::FindValue(std::string_view key, std::string_view name) const {
  const Key* found = Find(FoldCase(key));
  if (!found) return nullptr;
  const auto it = found->index.find(FoldCase(name));
  return it == found->index.end() ? nullptr : &found->values[it->second].value;
}

bool PreferenceTree::SetValue(std::string_view key, std::string_view name, StoredValue value) {
  return Open(key).Set(name, std::move(value));
}

bool PreferenceTree::Key::Set(std::string_view name, StoredValue value) {
  const auto [it, added] = index.emplace(FoldCase(name), values.size());
  if (added) {
    values.push_back(Value{std::string(name), std::move(value)});
    return true;
  }
  StoredValue& existing = values[it->second].value;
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
