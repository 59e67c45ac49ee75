// Recovery copies: while a window's sheet holds unsaved changes, a copy of
// the whole document (the bytes a save would write) is kept in the per-user
// recovery folder, so that a crash, a killed process or a power cut loses
// nothing typed. This is the platform-free part: the copy's file format, the
// names of copies and locks in the folder, the choice of the copies whose
// window is gone, and which moved-aside copies are old enough to delete.
//
// A copy file is one header line, then the document bytes:
//
//   KanarollRecovery 1 <last change> <size> <path> <checksum> LF <document>
//
// <last change> is milliseconds since 1970-01-01 UTC, <size> the document's
// length in bytes, <path> the document's path in lower-case hex ("-" for a
// document that was never saved), <checksum> 16 lower-case hex digits of the
// 64-bit FNV-1a hash of everything before " <checksum>" and of the document.
// Numbers are plain decimal digits. Anything else is a damaged copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/ResultSheet.h"

namespace kr {

inline constexpr std::string_view kRecoveryMagic = "KanarollRecovery";
inline constexpr int kRecoveryFormatVersion = 1;

// A copy file is <window id> + kRecoveryCopySuffix, its window's lock
// <window id> + kRecoveryLockSuffix; moved-aside copies go to kOldCopiesFolder.
inline constexpr std::string_view kRecoveryCopySuffix = ".recovery";
inline constexpr std::string_view kRecoveryLockSuffix = ".lock";
inline constexpr std::string_view kOldCopiesFolder = "old";
inline constexpr std::size_t kKeptOldCopies = 10;

struct RecoveryCopy {
  // The document's path in the platform's own form; empty when unsaved.
  std::string documentPath;
  // The time of the last change, in milliseconds since 1970-01-01 UTC.
  std::int64_t lastChange = 0;
  // What a save would write.
  Bytes document;

  bool operator==(const RecoveryCopy&) const = default;
};

Bytes EncodeRecoveryCopy(const RecoveryCopy& copy);
// The <checksum> field of a copy: `checkedHeader` is the header line up to
// " <checksum>", `document` the bytes after the line.
std::string RecoveryChecksum(std::string_view checkedHeader, std::string_view document);
// The copy, or nullopt when the bytes are not a whole, intact copy of a
// format version this program reads (never a part of one).
std::optional<RecoveryCopy> DecodeRecoveryCopy(std::string_view bytes);

// A window id: 1 to 64 characters of [0-9a-z-].
bool IsRecoveryId(std::string_view id);
std::string RecoveryCopyName(std::string_view id);
std::string RecoveryLockName(std::string_view id);
// The window id of a copy's file name; nullopt for any other name.
std::optional<std::string> RecoveryIdOfCopy(std::string_view fileName);

// Tells a running window's copy from an orphaned one.
class RecoveryLocks {
 public:
  virtual ~RecoveryLocks() = default;
  // Takes the lock of window `id` when no running process holds it; the
  // lock is then held until released. False while another holds it.
  virtual bool TryTake(const std::string& id) = 0;
};

// The copies among `fileNames` (names in the recovery folder) whose window is
// no longer running: every copy other than `ownId`'s whose lock `locks` could
// take. Their locks stay taken, so no other window offers them meanwhile.
// The ids come in name order, each once.
std::vector<std::string> ClaimOrphanedCopies(const std::vector<std::string>& fileNames,
                                             std::string_view ownId, RecoveryLocks& locks);

// The windows among `fileNames` that left a lock but no copy (a window that
// ended without running its clean-up, with nothing unsaved), other than
// `ownId`, in name order: a start removes those locks that no running
// window holds.
std::vector<std::string> LockedIdsWithoutCopy(const std::vector<std::string>& fileNames,
                                              std::string_view ownId);

// The name a copy moved aside at `stamp` gets in the old-copies folder.
// Stamps are of one fixed width, so names sort by the time they were moved.
std::string OldCopyName(std::string_view stamp, std::string_view copyName);
// Of the names in the old-copies folder, the moved-aside copies to delete so
// that the `keep` newest stay. Other names are never chosen.
std::vector<std::string> OldCopiesToDelete(std::vector<std::string> fileNames,
                                           std::size_t keep = kKeptOldCopies);

}  // namespace kr
