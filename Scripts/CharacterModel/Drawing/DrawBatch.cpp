/*
 * Gathers the combine instances of one render state during a pass and merges them into a single
 * mesh when the pass ends. Holds and Store compare and set the state, Add and Clear fill and empty
 * the instance list, and Combine does the merge only if its input changed. Clear leaves the state,
 * the mesh and the last combined array alone, which is what lets the next frame find them still
 * valid.
 */
#include "Scripts/CharacterModel/Drawing/DrawBatch.h"

#include "Scripts/CharacterModel/Drawing/ClipContext.h"

#include <cstring>

namespace Puppet
{
void DrawBatch::Reflect(calvex::ClassBuilder<DrawBatch>& r)
{
    using calvex::FA::Public;
    r.Field("mesh", &DrawBatch::mesh, Public);
    r.Field("textureNumber", &DrawBatch::textureNumber, Public);
    r.Field("optionNumber", &DrawBatch::optionNumber, Public);
    r.Field("maskPhase", &DrawBatch::maskPhase, Public);
    r.Field("blendMode", &DrawBatch::blendMode, Public);
    r.Field("culling", &DrawBatch::culling, Public);
    r.Field("maskContext", &DrawBatch::maskContext, Public);
    r.Field("clipContext", &DrawBatch::clipContext, Public);
    r.Field("instances", &DrawBatch::instances, Public);
    r.Field("combined", &DrawBatch::combined, Public);
    r.Field("vertexCount", &DrawBatch::vertexCount, Public);
    r.Field("combinedChanges", &DrawBatch::combinedChanges, Public);
    r.Method(".ctor", &DrawBatch::Ctor);
    r.Method("Clear", &DrawBatch::Clear);
    r.Method("Combine", &DrawBatch::Combine);
}

void DrawBatch::Ctor()
{
    mesh = calvex::New<OrvelEngine::Mesh>();
    mesh->MarkDynamic();
    mesh->Optimize();
    optionNumber = -1;
    instances = Instances::New();
    combined = InstanceArray::New(0);
    combinedChanges = -1;
}

// Contexts are compared by identity, so two contexts with equal clip lists still need separate
// batches.
bool DrawBatch::Holds(const BatchState& state) const
{
    return textureNumber == state.textureNumber && culling == state.culling && blendMode == state.blendMode &&
           optionNumber == state.optionNumber && maskPhase == state.maskPhase &&
           maskContext.Get() == state.maskContext && clipContext.Get() == state.clipContext;
}

void DrawBatch::Store(const BatchState& state)
{
    textureNumber = state.textureNumber;
    optionNumber = state.optionNumber;
    maskPhase = state.maskPhase;
    blendMode = state.blendMode;
    culling = state.culling;
    maskContext = calvex::Ref<ClipContext>(state.maskContext);
    clipContext = calvex::Ref<ClipContext>(state.clipContext);
}

// The vertex limit is not tested here; that is left to HasRoomFor.
void DrawBatch::Add(const OrvelEngine::CombineInstance& instance, int32_t vertices)
{
    instances->Add(instance);
    vertexCount += vertices;
}

void DrawBatch::Clear()
{
    instances->Clear();
    vertexCount = 0;
}

void DrawBatch::Combine(int64_t meshChanges)
{
    const uint32_t count = static_cast<uint32_t>(instances->Count());
    const OrvelEngine::CombineInstance* now = instances->Elements();
    // The bytes alone can't show a mesh rewritten in place, because its instance stays the same;
    // the change count covers that. The bytes in turn catch a drawable added, dropped or reordered
    // while no mesh changed.
    const bool held = combinedChanges == meshChanges && combined->Length() == count &&
                      std::memcmp(combined->Elements(), now, count * sizeof(*now)) == 0 &&
                      static_cast<bool>(mesh);
    if (held)
        return;
    if (combined->Length() != count)
        combined = InstanceArray::New(count);
    std::copy(now, now + count, combined->Elements());
    combinedChanges = meshChanges;
    mesh->CombineMeshes(combined, true, true);
}
} // namespace Puppet
