#pragma once

#include <string>
#include <vector>

// What a run of the Basics sample must log, worked out from its manifest
// alone: the count of the first scene's game objects ("game objects: N") and
// the checksum of the field values its FieldKinds component is given
// ("field checksum: ..."; fields the manifest leaves out keep the script's
// defaults), and that the quitting script heard "OnApplicationQuit" ("heard
// OnApplicationQuit") and, when a BundleLoader is in the scene, the line it logs for the asset it
// takes from a bundle of [[bundles]] ("loaded Bonus from bonus: N objects"). False with a reason for a
// manifest that cannot be read or lacks the component. Needs the scripting runtime with "Game.dll" loaded.
bool ExpectedBasicsLines(const std::string& manifestPath, std::vector<std::string>& lines,
                         std::string& error);
