#pragma once

#include "Scripts/CharacterModel/Runtime/ClipContextBuilder.h"

// The engine drawing's side of the model state's mask seam: the state of an
// EnginePuppetModel with at least one clipped drawable gets a MaskManager,
// and its mask pass is that manager's RenderMasks; plain models get none. The
// library installs one at registration.
namespace Puppet
{
class MaskContextBuilder : public ClipContextBuilder
{
public:
    calvex::Ref<calvex::MObject> Build(const calvex::Ref<PuppetState>& state,
                                       const calvex::Ref<Drawables>& drawables,
                                       const calvex::Ref<DrawableStates>& states) override;
    void RunMaskPass(const calvex::Ref<calvex::MObject>& maskManager, const calvex::Ref<PuppetState>& state,
                     const calvex::Ref<DrawSettings>& settings) override;

    // Installs the library's builder (one for the process).
    static void InstallDefault();
};
} // namespace Puppet
