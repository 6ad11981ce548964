#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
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
//
// Then it drives the model: part's opacity is set to partOpacity at the
// start; each frame (counted from 1 at its first update) the table's rows
// of that frame set their parameter to their value (frames, parameters and
// values are the table's columns) and the model updates. At frames 2, 10 and
// 20 it logs, per watched drawable, "model: frame F drawable ID order O
// opacity P available 0|1 points X Y ..." and then "model: frame F draws ID
// ...", the ids a draw pass on a DrawOrderRecorder received; values to 6
// significant digits. orvel-sample-check --character-model-eval works the
// same lines out with the character model reference.
class ModelProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ModelProbe, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<int32_t>> frames;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> parameters;
    calvex::Ref<calvex::Array<float>> values;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> watch;
    calvex::Ref<calvex::String> part;
    float partOpacity;

    void Start();
    void Update();

private:
    void LogFrame();

    calvex::Ref<Puppet::PuppetModel> m_Model;
    int32_t m_Frame;
};
} // namespace CharacterModelSample
