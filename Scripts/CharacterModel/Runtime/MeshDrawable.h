#pragma once

#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/TextureMapping.h"

#include "Platform/Calvex/Collections.h"

#include <cstdint>

// A textured triangle mesh, the one kind of drawable: a texture number, its
// points per key combination (x, y pairs in the target deformer's space),
// texture coordinates per point, the triangles as 16-bit point indices, and
// the option bits of version 8 (blend mode, culling, an option number kept
// also in the property map). fileIndices holds the triangle indices as the
// file gave them until Commit narrows them into indices.
//
// Every frame its state blends the keyed points (skipped while none of its
// parameters changed), its target deformer moves them into model space, and
// Draw hands the mesh to the renderer settings with the opacity of the
// drawable × its part × its deformer. A mesh whose target deformer is missing
// logs on every update and draws at the origin.
namespace Puppet
{
class MeshDrawableState;

class MeshDrawable : public Drawable
{
    CALVEX_CLASS(MeshDrawable, Drawable);

public:
    int32_t textureNumber;
    int32_t pointCount;
    int32_t triangleCount;
    calvex::Ref<calvex::Array<int32_t>> fileIndices;
    calvex::Ref<calvex::Array<uint16_t>> indices;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::Array<float>>>> pointsPerKey;
    calvex::Ref<calvex::Array<float>> uvs;
    int32_t optionBits;
    int32_t blendMode;
    bool culling;
    int32_t optionNumber;
    calvex::Ref<calvex::Hashtable> properties;
    calvex::Ref<TextureMapping> textureMapping;

    void Ctor();
    // The drawable header, texture number, point and triangle counts (ints),
    // the index array, the list of point arrays, the texture coordinates,
    // then from version 8 the option bits and what they select.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
    // Also keeps 3 × triangleCount indices as 16 bits, once the validator has
    // checked that they exist and lie inside the points.
    void Commit() override;

    // A MeshDrawableState; the other operations raise InvalidCastException
    // for a state of another kind.
    ItsState CreateState(const State& state) override;
    void SetupInterpolate(const State& state, const ItsState& own) override;
    // Raises DrawingException (this mesh's identifier) on any failure.
    void SetupTransform(const State& state, const ItsState& own) override;
    void Draw(const Settings& settings, const State& state, const ItsState& own) override;
    void PrefetchDraw(const DrawableState& own) const override;
    calvex::Ref<calvex::String> ToString() override;

private:
    void ReadOptions(PuppetReader& reader);
    void MapTextureCoordinates(MeshDrawableState& own) const;
    void PlacePoints(const State& state, MeshDrawableState& own);
};
} // namespace Puppet
