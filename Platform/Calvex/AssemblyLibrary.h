#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvex
{
struct AssemblyShaderSource;
struct Image;

// Script assemblies that come as shared objects (script libraries, built by
// orvel_add_script_assembly and defining their entry with
// ORVEL_SCRIPT_ASSEMBLY), as a bundle carries them in Data/Managed/.
//
// An assembly's library file is its name without a ".dll" or ".exe" ending,
// plus ".so": "Game.dll", "Game.exe" and "Game" are all Game.so.
std::string AssemblyLibraryFileName(std::string_view assemblyName);
// Whether a name stays a file name in a folder: not empty, ".", "..", or
// holding a slash, backslash or NUL.
bool IsPlainAssemblyName(std::string_view assemblyName) noexcept;

// Whether an image of a name answers a request for an assembly: the same name,
// or, for a name without an ending, that name with ".dll" or ".exe".
bool AssemblyNameMatches(std::string_view requested, std::string_view imageName) noexcept;
// The loaded image a request names under that rule, or null.
const Image* FindAssemblyImage(std::string_view requested) noexcept;

struct AssemblyLibraryRequest
{
    std::string assemblyName;
    std::string path;
    // The SHA-256 the file must have (LibraryDigests.h), checked before anything else is read of it;
    // empty: not checked.
    std::string sha256 = {};
};

struct AssemblyLibraryFailure
{
    size_t request = 0; // the request it concerns
    std::string message;
};

// Loads the libraries and registers their assemblies: in the order given, each
// after the requested libraries it needs (a needed name that is another
// request's file name). The dynamic linker then finds those already loaded, and
// never looks beside the library for them; a needed library that lies beside it
// but is no request is a failure. The libraries its note names as those it
// builds on are needed too, and each must be another request: one left out is
// a failure of the library that needs it. All or nothing. Before any library is
// opened (which runs its static constructors), every file is checked: its
// SHA-256 where the request gives one, a whole ELF shared object, and its
// script assembly note (AssemblyLibraryEntry.h): present, of this build's SDK
// version, its assembly named as requested and unlike any loaded or other
// requested one. Then each is opened with every symbol bound (engine symbols
// resolve against the executable) and its own entry function must agree with
// its note, and its own shaders export, when it has one, must give a list
// whose every shader has a file name and a source, before the first is
// registered. On a failure nothing is registered
// and false comes back with the failure; a library opened by then stays mapped
// (its static constructors may have run and must not be undone), but none of
// its classes exist. A library that an earlier call loaded is recognised and
// not registered again.
bool LoadAssemblyLibraries(const std::vector<AssemblyLibraryRequest>& requests,
                           AssemblyLibraryFailure& failure);
// Whether a loaded image came from a script library rather than the executable's table.
bool IsLibraryAssembly(const Image* image) noexcept;
// The shaders a loaded script library carries (ORVEL_SCRIPT_ASSEMBLY_SHADERS, read when it was
// loaded), in its order: none for a library without that export of its own (a library it builds on
// carries its own shaders), or for an image of no library.
std::span<const AssemblyShaderSource> AssemblyLibraryShaders(const Image* image) noexcept;
} // namespace calvex
