#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"

// The mask side of a model state, which the engine drawing installs at
// start-up: from a freshly built state it makes the state's mask manager
// (its clip contexts, one per distinct clip list), and before each draw it
// runs that manager's mask pass. With no builder installed a state has no
// mask manager and its mask pass does nothing. The installed builder is
// process-wide and outlives every state; main thread only.
namespace Puppet
{
class Drawable;
class DrawableState;
class DrawSettings;
class PuppetState;

class ClipContextBuilder
{
public:
    using Drawables = calvex::List<calvex::Ref<Drawable>>;
    using DrawableStates = calvex::List<calvex::Ref<DrawableState>>;

    virtual ~ClipContextBuilder() = default;

    // The mask manager of a state from its drawables and their states (the
    // two lists in the same order), or null when the state needs none.
    virtual calvex::Ref<calvex::MObject> Build(const calvex::Ref<PuppetState>& state,
                                               const calvex::Ref<Drawables>& drawables,
                                               const calvex::Ref<DrawableStates>& states) = 0;
    // Draws the masks of a manager this builder made, through the settings.
    virtual void RunMaskPass(const calvex::Ref<calvex::MObject>& maskManager,
                             const calvex::Ref<PuppetState>& state,
                             const calvex::Ref<DrawSettings>& settings) = 0;

    // Null uninstalls.
    static void Install(ClipContextBuilder* builder);
    static ClipContextBuilder* Installed();
};
} // namespace Puppet
