# cmake -DVL_SOURCE=DIR -DVL_OUT=FILE -P cmake/build_commit.cmake
# Writes FILE, a source defining game::BuildCommit(): the commit the build is made from (12 hex digits,
# "-dirty" when tracked files differ from it, "unknown" outside a git checkout). Run at every build; the file
# is rewritten only when the text changes, so an unchanged commit recompiles nothing.
execute_process(COMMAND git -C "${VL_SOURCE}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE vl_commit RESULT_VARIABLE vl_rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT vl_rc EQUAL 0 OR vl_commit STREQUAL "")
  set(vl_commit "unknown")
else()
  execute_process(COMMAND git -C "${VL_SOURCE}" status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE vl_changes RESULT_VARIABLE vl_rc ERROR_QUIET)
  if(vl_rc EQUAL 0 AND NOT vl_changes STREQUAL "")
    string(APPEND vl_commit "-dirty")
  endif()
endif()
file(CONFIGURE OUTPUT "${VL_OUT}" CONTENT "// Written by cmake/build_commit.cmake at build time.
#include \"game/composition/build_commit.h\"

namespace game {
const char* BuildCommit() { return \"@vl_commit@\"; }
}  // namespace game
" @ONLY)
