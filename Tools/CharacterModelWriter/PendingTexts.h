#pragma once

// Stand-ins for the readers' texts until their branches land them in CharacterTexts.h.
namespace Puppet
{
inline constexpr const char* kResourceBytesSuffix = ".bytes";
} // namespace Puppet
