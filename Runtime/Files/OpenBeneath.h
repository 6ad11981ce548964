#pragma once

#include <string_view>

// Opens a file for reading by a path relative to a folder, one component at
// a time, so that nothing on the way can lead outside the folder: a symbolic
// link at any component (the last one included), a ".." component or an
// absolute path is refused, and a folder swapped for a link between a check
// and the open is not followed. Empty and "." components are skipped. Answers
// the open descriptor (close-on-exec, non-blocking so that a pipe cannot
// stall it) or -1 with errno set: ELOOP for a linked last component, ENOTDIR
// for a linked folder, EACCES for a path that would climb out.
int OpenReadOnlyBeneath(const char* folder, std::string_view relativePath);
