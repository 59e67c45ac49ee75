// What the two atomic writers share (AtomicFilePosix.cpp, AtomicFileWin.cpp):
// the temporaries' names.
#include "platform/AtomicFileNames.h"

#include <algorithm>
#include <random>

namespace kr {

namespace {

constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool IsTemporaryLetter(char c) { return kTemporaryLetters.find(c) != std::string_view::npos; }

}  // namespace

std::string TemporaryPrefix(std::string_view fileName) {
  // Room for the suffix within the longest name a folder takes (255), cut
  // before a UTF-8 character's continuation bytes, so that a Windows name
  // stays valid text; the same cut for the writer and the clean-up.
  std::size_t length = std::min<std::size_t>(fileName.size(), 240);
  if (length < fileName.size())
    while (length > 0 && (static_cast<unsigned char>(fileName[length]) & 0xC0) == 0x80) --length;
  std::string prefix(fileName.substr(0, length));
  prefix += kTemporaryInfix;
  return prefix;
}

std::string TemporaryName(std::string_view fileName) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = TemporaryPrefix(fileName);
  for (std::size_t i = 0; i < kTemporaryLetterCount; ++i)
    name += kTemporaryLetters[random() % kTemporaryLetters.size()];
  return name;
}

bool IsTemporaryName(std::string_view name, std::string_view fileName) {
  const std::string prefix = TemporaryPrefix(fileName);
  if (name.size() != prefix.size() + kTemporaryLetterCount || !name.starts_with(prefix)) return false;
  for (const char c : name.substr(prefix.size()))
    if (!IsTemporaryLetter(c)) return false;
  return true;
}

}  // namespace kr
