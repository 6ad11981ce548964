#pragma once

#include "Runtime/Core/Services/Hash128.h"

#include <string>
#include <string_view>

class TypeTree;

// The hashes asset bundles written without type trees are checked by. The
// algorithm is this tool's own: SpookyHash (128 bits, zero seeds) over the
// type tree as a version-15 little-endian file stores it, and over
// "assembly:namespace.class" for a script's key.
Hash128 TypeTreeHash(const TypeTree& tree);
Hash128 ScriptTypeKey(std::string_view assembly, std::string_view nameSpace, std::string_view className);
// 32 lower-case hex digits of the hash of a bundle name: its serialized file is "CAB-" and these.
std::string AssetBundleNameHash(std::string_view bundleName);
