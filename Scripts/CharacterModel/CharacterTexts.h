#pragma once

// The character library's fixed texts: the names it registers under, the
// names the model file and the application share, and the texts it logs. A
// plain header: the model writer and the sample's checker include it too, so
// what they write and expect matches what the library reads and prints.
namespace Puppet
{
// The assembly file name a game's manifest and the loader know the library by.
inline constexpr const char* kAssemblyFileName = "CharacterModel.dll";
// Every class of the library registers under this managed namespace.
inline constexpr const char* kManagedNamespace = "Puppet";
// Appended to every message the runtime logs as an error.
inline constexpr const char* kLogErrorSuffix = " (character model error)";
// The runtime's version and the banner it prints once: the template's three
// items are the text before the version, the version and the text after it.
inline constexpr const char* kRuntimeVersion = "1.0.0";
inline constexpr const char* kBannerTemplate = "{0} {1} {2}";
inline constexpr const char* kBannerBefore = "Character model runtime";
inline constexpr const char* kBannerAfter = "started";
// Between the type's name and the held object's text in a holder record's text form.
inline constexpr const char* kHolderSeparator = ": ";
// The deformer a deformer or drawable of no deformer is attached to: the canvas.
inline constexpr const char* kRootDeformerName = "Canvas";
} // namespace Puppet
