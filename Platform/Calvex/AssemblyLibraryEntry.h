#pragma once

// The one function a script library exports, and the note its file carries: a
// shared object built by orvel_add_script_assembly, which the runtime loads
// from a bundle's Data/Managed/ folder. The function answers the SDK version
// the library was built against and the same AssemblyEntry a built-in
// assembly gives. The version is the record's first member in every SDK, so a
// library of another SDK is refused before anything else of it is read.
//
// A script library defines both with one line (the name a string literal):
//     ORVEL_SCRIPT_ASSEMBLY("Game.dll", &RegisterGameAssembly)
// and the shaders it carries, if any, with another (an array or a span of
// AssemblyShaderSource):
//     ORVEL_SCRIPT_ASSEMBLY_SHADERS(kGameShaders)
// The note (an ELF note in section .note.orvel) holds the SDK version, the
// assembly's name and the script libraries it builds on (the LINKS of
// orvel_add_script_assembly, which defines ORVEL_SCRIPT_ASSEMBLY_NEEDS). The
// loader reads it from the file before it maps the library, so a library of
// another SDK, another name or without an entry of its own runs no code of
// it, not even its static constructors; and it registers the libraries built
// on first even where the linker recorded no need of them: a class that only
// derives from a class of another library calls nothing of it.

#include "Platform/Calvex/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace calvex
{
// The SDK version of this engine build (major << 16 | minor << 8 | patch). A
// script library resolves the engine's functions against the executable that
// loads it, so only a library of the same version is loaded.
inline constexpr uint32_t kSdkVersion = ORVEL_SDK_VERSION;

struct AssemblyLibraryInfo
{
    uint32_t sdkVersion;
    AssemblyEntry entry;
};

// The exported entry function's name and type.
inline constexpr const char* kAssemblyLibraryEntryName = "OrvelScriptAssemblyEntry";
using AssemblyLibraryEntryFunction = const AssemblyLibraryInfo* (*)();

// A library's second, optional export: the shaders it carries, each a shader
// source as a [[shaders]] file holds it, which orvel-build compiles into every
// bundle listing the library, so its scripts find them by name. A library
// without the export carries none. The list and its texts live as long as
// the library; the file name names the shader in the builder's messages.
struct AssemblyShaderSource
{
    const char* fileName;
    const char* source;
};

struct AssemblyShaderList
{
    const AssemblyShaderSource* shaders;
    size_t count;
};

inline constexpr const char* kAssemblyShadersEntryName = "OrvelScriptAssemblyShaders";
using AssemblyShadersFunction = const AssemblyShaderList* (*)();

// The note's owner and type. Its description: the SDK version (4 bytes, this
// machine's order), then the assembly's name and the file names ("Kit.so")
// of the libraries it builds on, each ending with NUL, and an empty name.
inline constexpr char kAssemblyNoteOwner[] = "Orvel";
inline constexpr uint32_t kAssemblyNoteType = 1;

// The note as it lies in the file: an ELF note, every part padded to 4 bytes.
template <size_t NamesSize> struct AssemblyLibraryNote
{
    uint32_t ownerSize = sizeof(kAssemblyNoteOwner);
    uint32_t descriptionSize = sizeof(uint32_t) + NamesSize;
    uint32_t type = kAssemblyNoteType;
    char owner[8] = {'O', 'r', 'v', 'e', 'l'};
    uint32_t sdkVersion = 0;
    char names[(NamesSize + 3) / 4 * 4] = {};
};

// The note of a library of the SDK version, named as names[0], building on names[1...]; the last
// name is the empty one that ends the list.
template <size_t... Sizes>
constexpr auto MakeAssemblyLibraryNote(uint32_t sdkVersion, const char (&... names)[Sizes])
{
    AssemblyLibraryNote<(Sizes + ...)> note;
    note.sdkVersion = sdkVersion;
    size_t at = 0;
    const auto append = [&](const char* name, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            note.names[at++] = name[i];
    };
    (append(names, Sizes), ...);
    return note;
}
} // namespace calvex

// "\"Kit.so\", \"Tools.so\"," from orvel_add_script_assembly's LINKS; none by default.
#ifndef ORVEL_SCRIPT_ASSEMBLY_NEEDS
#define ORVEL_SCRIPT_ASSEMBLY_NEEDS
#endif

// The note of a library, in its own section; kept though nothing refers to it.
#define ORVEL_SCRIPT_ASSEMBLY_NOTE(sdkVersion, ...)                                                          \
    [[gnu::used, gnu::section(".note.orvel")]] alignas(4) constexpr auto orvelScriptAssemblyNote =           \
        calvex::MakeAssemblyLibraryNote(sdkVersion, __VA_ARGS__);

#define ORVEL_SCRIPT_ASSEMBLY(fileName, registerClasses)                                                     \
    ORVEL_SCRIPT_ASSEMBLY_NOTE(calvex::kSdkVersion, fileName, ORVEL_SCRIPT_ASSEMBLY_NEEDS "")                \
    extern "C" __attribute__((visibility("default"))) const calvex::AssemblyLibraryInfo*                     \
    OrvelScriptAssemblyEntry()                                                                               \
    {                                                                                                        \
        static const calvex::AssemblyLibraryInfo info{calvex::kSdkVersion, {(fileName), (registerClasses)}}; \
        return &info;                                                                                        \
    }

// The shaders export of a library, over an array or a span of calvex::AssemblyShaderSource that lives
// as long as the library.
#define ORVEL_SCRIPT_ASSEMBLY_SHADERS(shaders)                                                               \
    extern "C" __attribute__((visibility("default"))) const calvex::AssemblyShaderList*                      \
    OrvelScriptAssemblyShaders()                                                                             \
    {                                                                                                        \
        static const calvex::AssemblyShaderList list{std::data(shaders), std::size(shaders)};                \
        return &list;                                                                                        \
    }
