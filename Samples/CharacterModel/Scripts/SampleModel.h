#pragma once

#include "Scripts/CharacterModel/Framework/ModelBase.h"

namespace CharacterModelSample
{
// The sample's character as the framework loads it: LoadSetting reads the
// setting at directory + file through the registered platform manager and
// loads, from directory + the names it gives, the model, its textures,
// expressions, physics and pose, then sets the initial parameters and part
// opacities and makes the eye blink. A frame runs the character's order
// without the game's rules in two halves: StartFrame restores the saved
// parameters and applies the main motions (or the blink when no motion
// changed the model); what the caller sets next is saved as a motion's
// values are; FinishFrame saves, then applies expressions, physics and pose
// and updates the model.
class SampleModel : public Puppet::ModelBase
{
    CALVEX_CLASS(SampleModel, Puppet::ModelBase);

public:
    void Ctor() { ModelBase::Ctor(); }

    void LoadSetting(const Text& directory, const Text& file);
    // False (and nothing done) until a setting has loaded a model.
    bool StartFrame();
    void FinishFrame();
};
} // namespace CharacterModelSample
