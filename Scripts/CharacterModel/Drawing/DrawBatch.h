#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"

#include <cstdint>

// One batch of the engine drawing: consecutive drawables of one render state
// (texture number, texture-settings index, mask phase, culling, blend mode,
// mask and clip context), combined each frame into one dynamic engine mesh and
// drawn at once. Batches are kept from frame to frame; a frame that needs
// fewer leaves the rest empty, and a steady one (the same drawables, no mesh
// changed) keeps the mesh combined before. A batch never holds more than
// kMaxVertices vertices, the most one combined mesh takes. Main thread only.
namespace Puppet
{
class ClipContext;

// What a drawable must share with a batch to join it.
struct BatchState
{
    int32_t textureNumber = 0;
    int32_t optionNumber = -1;
    int32_t maskPhase = 0;
    int32_t blendMode = 0;
    bool culling = false;
    ClipContext* maskContext = nullptr;
    ClipContext* clipContext = nullptr;
};

class DrawBatch : public calvex::MObject
{
    CALVEX_CLASS(DrawBatch, calvex::MObject);

public:
    using Instances = calvex::List<OrvelEngine::CombineInstance>;
    using InstanceArray = calvex::Array<OrvelEngine::CombineInstance>;

    // The engine refuses to combine more vertices into one mesh.
    static constexpr int32_t kMaxVertices = 65535;

    calvex::Ref<OrvelEngine::Mesh> mesh;
    int32_t textureNumber;
    int32_t optionNumber;
    int32_t maskPhase;
    int32_t blendMode;
    bool culling;
    calvex::Ref<ClipContext> maskContext;
    calvex::Ref<ClipContext> clipContext;
    // This frame's drawables, and the array handed to the engine, reallocated
    // only when their count changes.
    calvex::Ref<Instances> instances;
    calvex::Ref<InstanceArray> combined;
    int32_t vertexCount;
    // The settings' count of drawable-mesh changes when `combined` went into
    // the mesh; -1 before.
    int64_t combinedChanges;

    // A dynamic mesh, no instances, the state of a culled-off texture 0.
    void Ctor();

    bool Holds(const BatchState& state) const;
    void Store(const BatchState& state);
    // Whether a drawable of this many vertices still fits.
    bool HasRoomFor(int32_t vertices) const { return vertexCount + vertices <= kMaxVertices; }
    void Add(const OrvelEngine::CombineInstance& instance, int32_t vertices);
    void Clear();
    bool IsEmpty() const { return instances->Count() == 0; }
    // Combines this frame's instances into the batch's mesh, each moved by its
    // matrix, unless the mesh exists and holds them already: it was combined
    // from the same instances, in order, when the count of the drawables'
    // mesh changes was meshChanges, as it is now.
    void Combine(int64_t meshChanges);
};
} // namespace Puppet
