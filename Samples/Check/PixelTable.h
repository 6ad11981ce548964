#pragma once

#include <string>

// A table of expected pixels over a folder of PNG frames (frame-00003.png ...): one line per pixel,
// "FRAME X Y R,G,B TOLERANCE", X and Y in screen pixels from the bottom left; '#' starts a comment.
// Prints what it checked on stdout; on stderr the first bad table line (file:line) or every pixel off.
// Returns 0 when all hold, 1 when some do not, 2 for a bad table.
int CheckPixelTable(const std::string& pngFolder, const std::string& table);
