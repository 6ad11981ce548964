#pragma once

#include "Platform/Calvex/AssemblyLibrary.h"

#include <string>
#include <string_view>
#include <vector>

// What the player asks of the script libraries in a bundle's Data/Managed/
// before the loader reads them: each file, with every symbolic link on its
// way resolved, lies inside the bundle (the folder above Data/), as does the
// digest list; and each gets the digest orvel-build recorded of it
// (calvex::kLibraryDigestsFileName), which the loader checks before it maps
// the file. False with why ("PATH: ..."): a link that leads out of the
// bundle, a list that cannot be read, a library it has no digest of.
bool PrepareBundleLibraries(const std::string& managedFolder,
                            std::vector<calvex::AssemblyLibraryRequest>& requests, std::string& error);

// A name from a file as a message shows it: control characters (a NUL would end
// the message) as \xNN.
std::string PrintableName(std::string_view name);
