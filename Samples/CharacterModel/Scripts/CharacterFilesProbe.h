#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace CharacterModelSample
{
// Reads the sample character's setting ("CharacterModel/character.json") and
// every file it names through the character library's resource platform, as
// a character loads them, and logs one "files: " line each: the setting's
// model, textures, hit areas and groups; each expression's name, parameter
// count and fades; each motion's group, index, parameters, frames and
// duration, and its voice's resource and length (or none); the physics'
// hairs and the pose's groups and fade. Samples/check-character-model.sh
// compares them with what the description says.
class CharacterFilesProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CharacterFilesProbe, OrvelEngine::MonoBehaviour);

public:
    void Start();
};
} // namespace CharacterModelSample
