#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <filesystem>
#include <string>
#include <vector>

class ObjectBuilder;

// One file of a bundle folder, path relative to the folder ("Info.txt",
// "Data/level0"), with the bytes the build gives it.
struct BundleFile
{
    std::string path;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemSerialization);
    int32_t builtFile = -1; // the builder's file it holds (a loose serialized file), else -1
};

// Every file a build writes, in memory: the serialized files (loose, or
// packed into "Data/data.orvel3d"), the copied assemblies and Info.txt. False
// with a reason when one cannot be made. Unless keepStoredBytes (which
// --check needs to name a field that differs), the builder's stored bytes
// are let go as each file is laid out.
bool MakeBundleFiles(ObjectBuilder& builder, std::vector<BundleFile>& files, std::string& error,
                     bool keepStoredBytes);

// Writes the files into the bundle folder, removing the loose serialized files an
// archive build replaces (or the archive a loose build replaces). False with a reason.
bool WriteBundleFiles(const std::vector<BundleFile>& files, const ObjectBuilder& builder,
                      const std::filesystem::path& bundle, std::string& error);
