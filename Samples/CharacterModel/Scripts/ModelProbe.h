#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace CharacterModelSample
{
// Loads the sample's character model file from its text asset
// ("CharacterModel/Character") with the character library and logs, one
// "model: " line each, the file's version and canvas, every parameter (id,
// min, max, default) and every part with its deformers and drawables and
// their entry counts; then loads the same bytes cut in half and logs, as an
// error, the message of the end-of-stream error that raises.
// orvel-sample-check --character-model-summary prints the same lines from
// the description the file was written from.
class ModelProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ModelProbe, OrvelEngine::MonoBehaviour);

public:
    void Start();
};
} // namespace CharacterModelSample
