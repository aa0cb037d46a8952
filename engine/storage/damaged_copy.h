#pragma once
// Files the game cannot read (a damaged store, an undecodable snapshot) are kept for a person to look at,
// each under a name of its own, "<file>.damaged-<UTC time>[-n]", and only the newest few are kept so that
// a folder that keeps breaking does not fill the disk.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace vl {

inline constexpr std::size_t kDamagedCopiesKept = 3;

// The files SQLite keeps beside a store, named by the store's name and one of these.
inline constexpr std::string_view kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// A name for the next damaged copy of file that no file holds yet: "<file>.damaged-20270105T011203Z", with
// "-2", "-3"... when copies of the same second exist.
std::filesystem::path DamagedCopyName(const std::filesystem::path& file);

// Removes the oldest damaged copies of file beyond the newest `keep`; a copy's journals (its name followed by
// "-wal", "-shm" or "-journal") go with it. Errors are ignored: the copies only cost room.
void PruneDamagedCopies(const std::filesystem::path& file, std::size_t keep = kDamagedCopiesKept);

}  // namespace vl
