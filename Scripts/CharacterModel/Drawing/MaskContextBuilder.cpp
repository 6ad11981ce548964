/*
 * Connects the model state to the mask drawing through the ClipContextBuilder interface. Build
 * decides whether a state needs a mask manager and returns it as a plain object, or null.
 * RunMaskPass later receives such an object back and calls its RenderMasks once the type check has
 * passed.
 */
#include "Scripts/CharacterModel/Drawing/MaskContextBuilder.h"

#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

namespace Puppet
{
calvex::Ref<calvex::MObject> MaskContextBuilder::Build(const calvex::Ref<PuppetState>& state,
                                                       const calvex::Ref<Drawables>& drawables,
                                                       const calvex::Ref<DrawableStates>& states)
{
    // Only a model that draws through the engine has masks to draw; tools and
    // checkers that evaluate plain models never touch a render target.
    if (!calvex::IsInstanceOf(state->model.Get(), calvex::ClassOf<EnginePuppetModel>()))
        return nullptr;
    // The loop stops at the first drawable with a non-empty clip list, since one is enough to need
    // a manager.
    bool clipped = false;
    for (int32_t i = 0; i < drawables->Count() && !clipped; ++i)
    {
        const auto ids = drawables->At(i)->GetClipIds();
        clipped = !ids.IsNull() && ids->Length() != 0;
    }
    if (!clipped)
        return nullptr;
    calvex::Ref<MaskManager> manager = calvex::New<MaskManager>();
    manager->BuildClipContexts(state, drawables, states);
    return manager;
}

void MaskContextBuilder::RunMaskPass(const calvex::Ref<calvex::MObject>& maskManager,
                                     const calvex::Ref<PuppetState>& state,
                                     const calvex::Ref<DrawSettings>& settings)
{
    if (calvex::IsInstanceOf(maskManager.Get(), calvex::ClassOf<MaskManager>()))
        static_cast<MaskManager&>(*maskManager).RenderMasks(state, settings);
}

void MaskContextBuilder::InstallDefault()
{
    // A function-local static outlives each state that uses it, and repeated calls install the
    // same object again.
    static MaskContextBuilder s_Builder;
    Install(&s_Builder);
}
} // namespace Puppet
