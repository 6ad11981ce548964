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

// Writes the bundle folder whole: the files go into a new folder beside it, joined by the earlier
// bundle's files the build does not make (less the loose serialized files an archive build replaces,
// or the archive a loose build replaces), and that folder then takes the earlier one's place. A
// failure leaves an earlier bundle as it was and no new folder behind. False with a reason (a
// write names the file and the system's reason).
bool WriteBundleFiles(const std::vector<BundleFile>& files, const ObjectBuilder& builder,
                      const std::filesystem::path& bundle, std::string& error);
