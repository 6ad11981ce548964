#pragma once

#include "Tools/OrvelBuild/BundleFiles.h"

#include <filesystem>
#include <vector>

class ObjectBuilder;

// --check: compares the bundle folder with the files the build makes, byte
// for byte (a file reached through a symbolic link differs: the build writes
// files), and looks for files in the folder the build does not make. Prints
// each difference on stdout (a differing serialized file names its object and
// field where it can); answers their count.
int CheckBundleFiles(const std::vector<BundleFile>& files, const ObjectBuilder& builder,
                     const std::filesystem::path& bundle);
