/*
 * Sets up one mask group and collects the drawables it clips. Ctor resolves the mask identifiers
 * once and creates the lists and rectangles, so it must run before AddClippedDrawable or HasCell,
 * which dereference them. Reflect registers the members with the runtime under the names given
 * there.
 */
#include "Scripts/CharacterModel/Drawing/ClipContext.h"

#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

namespace Puppet
{
void ClipContext::Reflect(calvex::ClassBuilder<ClipContext>& r)
{
    using calvex::FA::Public;
    r.Field("owner", &ClipContext::owner, Public);
    r.Field("clipIds", &ClipContext::clipIds, Public);
    r.Field("maskIndices", &ClipContext::maskIndices, Public);
    r.Field("clippedIds", &ClipContext::clippedIds, Public);
    r.Field("clippedIndices", &ClipContext::clippedIndices, Public);
    r.Field("hasBounds", &ClipContext::hasBounds, Public);
    r.Field("layout", &ClipContext::layout, Public);
    r.Field("channel", &ClipContext::channel, Public);
    r.Field("bounds", &ClipContext::bounds, Public);
    r.Native(&ClipContext::maskMatrix);
    r.Native(&ClipContext::textureMatrix);
    r.Method(".ctor", &ClipContext::Ctor);
    r.Method("AddClippedDrawable", &ClipContext::AddClippedDrawable);
}

void ClipContext::Ctor(const calvex::Ref<MaskManager>& manager, const calvex::Ref<PuppetState>& state,
                       const calvex::Ref<Ids>& ids)
{
    owner = manager;
    clipIds = ids;
    // Entry i belongs to entry i of clipIds: with three identifiers of which the state lacks the
    // second, the array reads something like 4, -1, 7, so a reader must test for -1 before using
    // an entry as an index.
    maskIndices = calvex::Array<int32_t>::New(ids->GetLength());
    for (uint32_t i = 0; i < ids->Length(); ++i)
        (*maskIndices)[i] = state->FindDrawableIndex((*ids)[i]);
    clippedIds = calvex::List<calvex::Ref<DrawableId>>::New();
    clippedIndices = calvex::List<int32_t>::New();
    layout = calvex::New<FloatRect>();
    bounds = calvex::New<FloatRect>();
    maskMatrix = OrvelEngine::Matrix4x4::Identity();
    textureMatrix = OrvelEngine::Matrix4x4::Identity();
}

void ClipContext::AddClippedDrawable(const calvex::Ref<DrawableId>& id, int32_t index)
{
    clippedIds->Add(id);
    clippedIndices->Add(index);
}
} // namespace Puppet
