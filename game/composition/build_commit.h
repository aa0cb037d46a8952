#pragma once
// The commit the program was built from: 12 hex digits, with "-dirty" when the build had uncommitted
// changes, or "unknown" for a build outside a git checkout. `--version` and the report name it.
namespace game {

const char* BuildCommit();

}  // namespace game
