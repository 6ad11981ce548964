#pragma once

// The one function a script library exports: a shared object built by
// orvel_add_script_assembly, which the runtime loads from a bundle's
// Data/Managed/ folder. It answers the SDK version the library was built
// against and the same AssemblyEntry a built-in assembly gives. The version is
// the record's first member in every SDK, so a library of another SDK is
// refused before anything else of it is read.
//
// A script library defines the function with one line:
//     ORVEL_SCRIPT_ASSEMBLY("Game.dll", &RegisterGameAssembly)
// The record also names the script libraries it builds on (the LINKS of
// orvel_add_script_assembly, which defines ORVEL_SCRIPT_ASSEMBLY_NEEDS), so
// the loader registers those first even where the linker recorded no need of
// them: a class that only derives from a class of another library calls
// nothing of it.

#include "Platform/Calvex/Runtime.h"

#include <cstdint>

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
    // The file names ("Kit.so") of the script libraries it builds on, ending with null.
    const char* const* needs = nullptr;
};

// The exported entry function's name and type.
inline constexpr const char* kAssemblyLibraryEntryName = "OrvelScriptAssemblyEntry";
using AssemblyLibraryEntryFunction = const AssemblyLibraryInfo* (*)();
} // namespace calvex

// "\"Kit.so\", \"Tools.so\"," from orvel_add_script_assembly's LINKS; none by default.
#ifndef ORVEL_SCRIPT_ASSEMBLY_NEEDS
#define ORVEL_SCRIPT_ASSEMBLY_NEEDS
#endif

#define ORVEL_SCRIPT_ASSEMBLY(fileName, registerClasses)                                                     \
    extern "C" __attribute__((visibility("default"))) const calvex::AssemblyLibraryInfo*                     \
    OrvelScriptAssemblyEntry()                                                                               \
    {                                                                                                        \
        static const char* const needs[] = {ORVEL_SCRIPT_ASSEMBLY_NEEDS nullptr};                            \
        static const calvex::AssemblyLibraryInfo info{                                                       \
            calvex::kSdkVersion, {(fileName), (registerClasses)}, needs};                                    \
        return &info;                                                                                        \
    }
