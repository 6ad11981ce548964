#pragma once

#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <string>
#include <vector>

// Every file of a character besides its model and textures, named as a bundle stores it: resource names
// relative to the character's folder, which is the folder the setting's names are relative to. The setting
// gives each text file a name that the library's resource platform, after removing its bytes suffix from
// it, finds among these resources. Sounds keep their WAV source for the builder to encode; the name the
// setting gives a sound is its resource name and a final extension, and after its last '/' it is
// "voice<n>", or "voice<n>_<line>" where the motion names its spoken line's text key.
namespace PuppetWriter
{
struct CharacterText
{
    std::string resource;
    std::string text;
};

struct CharacterSound
{
    std::string resource;
    std::string source; // the WAV file as the description names it, relative to its folder
    size_t line = 0;    // the description's line and key that name it
    std::string key;
};

struct CharacterFiles
{
    // "<name>.moc": the resource the setting names the model file by.
    std::string model;
    // "<name>.json".
    CharacterText setting;
    // Expressions, motions, physics and pose.
    std::vector<CharacterText> texts;
    std::vector<CharacterSound> sounds;
};

// model and textures: the names the model file and the textures (by number) have under the character's
// folder.
[[nodiscard]] CharacterFiles WriteCharacterFiles(const ModelDescription& description,
                                                 const std::string& model,
                                                 const std::vector<std::string>& textures);
} // namespace PuppetWriter
