#pragma once

#include "SampleModel.h"

#include "Scripts/EngineAPI/EngineAPI.h"

namespace CharacterModelSample
{
// Plays the sample's hair pendulum and pose group through the framework: at
// the update of frame startFrame (frames counted from 1; later than the
// viewer's checked frames, so its masks do not join theirs) it registers the
// resource platform manager and loads the setting (directory + setting) into
// a SampleModel. Each frame from then on (counted from 1 again) it sets the source parameter to the sweep's
// value for the frame (the last one after the table ends) where a motion would, and the visibility parameters
// of the group's two parts: the second's to 1, the first's to 1 before flipFrame and 0 from it on, so the
// second part fades in then. After the frame it logs "pose: frame F clock T source S hair H parts A B L": the
// model clock, the source and hair parameters and the opacities of the three parts, to 9 significant digits.
// orvel-sample-check --character-model-pose steps its own pendulum from those lines and checks the
// cross-fade.
class PoseProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PoseProbe, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> directory;
    calvex::Ref<calvex::String> setting;
    calvex::Ref<calvex::String> source;
    calvex::Ref<calvex::String> hair;
    calvex::Ref<calvex::Array<float>> sweep;
    // The group's first part, its second, and the part linked to the first.
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> parts;
    int32_t flipFrame;
    int32_t startFrame;

    void Update();

private:
    void Load();
    calvex::Ref<calvex::String> Visibility(uint32_t index);
    float PartOpacity(uint32_t index);

    calvex::Ref<SampleModel> m_Model;
    int32_t m_SceneFrame;
    int32_t m_Frame;
};
} // namespace CharacterModelSample
