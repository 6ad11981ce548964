#pragma once

#include <string>

// A path as an error message should show it: absolute, with "." and ".."
// steps and symbolic links of the part that exists resolved, so a message
// names the file the program really tried whatever folder it was started
// from. A path that cannot be resolved is given as it was.
std::string ResolvedPath(const std::string& path);
