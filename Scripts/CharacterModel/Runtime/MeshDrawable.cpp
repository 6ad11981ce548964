/*
 * Turns one mesh record into draw calls. Read fills the raw fields from the stream, Commit narrows
 * the triangle indices that Draw later passes on, and CreateState allocates the arrays that the
 * frame methods work in. In a frame SetupInterpolate writes the blended points, SetupTransform
 * moves them through the target deformer and takes over its opacity, and Draw reads both results,
 * so the three run in that order. What changes from frame to frame lives in the state passed in,
 * not in the mesh itself.
 */
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/DeformerState.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Scripts/CharacterModel/Runtime/DrawingException.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawableState.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <string>
#include <string_view>

namespace Puppet
{
namespace
{
constexpr int32_t kFirstVersionWithOptions = 8;
constexpr int32_t kOptionNumberBit = 0x1;
constexpr int32_t kCullingOffBit = 0x20;
// Must equal the value MeshDrawableState::Ctor stores. PlacePoints takes other negative values for
// a finished search that found no deformer.
constexpr int32_t kNotLookedUp = -2;

// Tests the class at run time because the static_cast below checks nothing. A null reference has
// no class to report, so the error then gets a null one.
MeshDrawableState& AsMeshState(const calvex::Ref<DrawableState>& own)
{
    const calvex::ClassInfo* mesh = calvex::ClassOf<MeshDrawableState>();
    if (!calvex::IsInstanceOf(own.Get(), mesh))
        calvex::RaiseInvalidCast(own.IsNull() ? nullptr : own->GetClass(), mesh);
    return static_cast<MeshDrawableState&>(*own);
}
} // namespace

void MeshDrawable::Reflect(calvex::ClassBuilder<MeshDrawable>& r)
{
    using calvex::FA::Public;
    r.Field("textureNumber", &MeshDrawable::textureNumber, Public);
    r.Field("pointCount", &MeshDrawable::pointCount, Public);
    r.Field("triangleCount", &MeshDrawable::triangleCount, Public);
    r.Field("fileIndices", &MeshDrawable::fileIndices, Public);
    r.Field("indices", &MeshDrawable::indices, Public);
    r.Field("pointsPerKey", &MeshDrawable::pointsPerKey, Public);
    r.Field("uvs", &MeshDrawable::uvs, Public);
    r.Field("optionBits", &MeshDrawable::optionBits, Public);
    r.Field("blendMode", &MeshDrawable::blendMode, Public);
    r.Field("culling", &MeshDrawable::culling, Public);
    r.Field("optionNumber", &MeshDrawable::optionNumber, Public);
    r.Field("properties", &MeshDrawable::properties, Public);
    r.Field("textureMapping", &MeshDrawable::textureMapping, Public);
    r.Method(".ctor", &MeshDrawable::Ctor);
}

// Culling on and option number −1 are what a mesh keeps when its file has no option bits, since
// ReadOptions changes them only for set bits. The mapping must exist from the start: CreateState
// and Draw dereference it without a null test.
void MeshDrawable::Ctor()
{
    culling = true;
    optionNumber = -1;
    textureMapping = calvex::New<TextureMapping>();
}

void MeshDrawable::Read(const calvex::Ref<PuppetReader>& reader)
{
    // Each read starts where the previous one stopped, so the order of these calls is the file
    // layout and cannot be rearranged.
    ReadHeader(*reader);
    textureNumber = reader->ReadInt();
    pointCount = reader->ReadInt();
    triangleCount = reader->ReadInt();
    fileIndices = reader->ReadObjectOf<calvex::Array<int32_t>>();
    pointsPerKey = reader->ReadListOf<calvex::Array<float>>();
    uvs = reader->ReadObjectOf<calvex::Array<float>>();
    if (reader->get_FormatVersion() >= kFirstVersionWithOptions)
        ReadOptions(*reader);
}

void MeshDrawable::ReadOptions(PuppetReader& reader)
{
    optionBits = reader.ReadInt();
    if (optionBits == 0)
        return;
    // The number is in the stream only when its bit is set; reading it without the bit would shift
    // everything read afterwards.
    if ((optionBits & kOptionNumberBit) != 0)
    {
        optionNumber = reader.ReadInt();
        if (properties.IsNull())
            properties = calvex::Hashtable::New();
        properties->Add(calvex::String::FromUtf8(kOptionNumberKey),
                        calvex::Boxed<int32_t>::New(optionNumber));
    }
    // Bits 1 to 4 hold the blend mode. Option bits 0x26 give 38 >> 1 = 19 and 19 & 15 = 3, and
    // since 0x20 is set too, culling goes off.
    blendMode = (optionBits >> 1) & 15;
    if ((optionBits & kCullingOffBit) != 0)
        culling = false;
}

void MeshDrawable::Commit()
{
    Drawable::Commit();
    const int32_t count = triangleCount * 3;
    indices = calvex::Array<uint16_t>::New(count);
    // Relies on ValidateModel having passed: indices are then below pointCount, which is at most
    // 65535, so the largest is 65534 and the cast loses nothing. Entries of fileIndices past 3 ×
    // triangleCount are not copied.
    for (int32_t i = 0; i < count; ++i)
        (*indices)[static_cast<uint32_t>(i)] =
            static_cast<uint16_t>((*fileIndices)[static_cast<uint32_t>(i)]);
}

Drawable::ItsState MeshDrawable::CreateState(const State&)
{
    calvex::Ref<MeshDrawableState> own = calvex::New<MeshDrawableState>(calvex::Ref<MeshDrawable>(this));
    // Two floats per point, so 4 points need 8 floats.
    own->interpolatedPoints = calvex::Array<float>::New(2 * static_cast<int64_t>(pointCount));
    if (HasParent())
        own->transformedPoints = calvex::Array<float>::New(2 * static_cast<int64_t>(pointCount));
    // Offsets, scales and swap are applied here, once per state; Draw itself rereads only the
    // mapping's enabled flag and texture override.
    MapTextureCoordinates(*own);
    return own;
}

void MeshDrawable::MapTextureCoordinates(MeshDrawableState& own) const
{
    if (own.mappedUvs.IsNull())
        own.mappedUvs = calvex::Array<float>::New(uvs->GetLength());
    const TextureMapping& mapping = *textureMapping;
    // The condition asks for a whole pair, so an odd last float is left out: with 5 floats the
    // loop stops after i = 1.
    for (uint32_t i = 0; 2 * i + 1 < uvs->Length(); ++i)
    {
        // Scaling comes before the swap, so scaleU belongs to the file's first coordinate even
        // when the two change places. With offset 0.5 and scale 0.5, 0.2 becomes 0.6.
        const float u = mapping.offsetU + mapping.scaleU * (*uvs)[2 * i];
        const float v = mapping.offsetV + mapping.scaleV * (*uvs)[2 * i + 1];
        (*own.mappedUvs)[2 * i] = mapping.swap ? v : u;
        (*own.mappedUvs)[2 * i + 1] = mapping.swap ? u : v;
    }
}

void MeshDrawable::SetupInterpolate(const State& state, const ItsState& own)
{
    MeshDrawableState& mesh = AsMeshState(own);
    // Returning early leaves the previous blended points in the state, where the later steps find
    // them again.
    if (!keyGrid->NeedsUpdate(state))
        return;
    // Has to run before the points are blended, as its result is the blending value BlendPoints
    // takes.
    const int32_t blending = InterpolateOrderAndOpacity(state, own);
    if (own->IsOutside())
        return;
    KeyGrid::BlendPoints(state, blending, pointCount, pointsPerKey, mesh.interpolatedPoints, 0, 2);
}

void MeshDrawable::SetupTransform(const State& state, const ItsState& own)
{
    try
    {
        PlacePoints(state, AsMeshState(own));
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // A DrawingException passes through as it is, keeping the identifier it was raised with.
        // Other managed exceptions are replaced by one naming this mesh, including the invalid
        // cast from AsMeshState, which is called inside the try.
        if (calvex::IsInstanceOf(thrown.exception.Get(), calvex::ClassOf<DrawingException>()))
            throw;
        calvex::Raise(calvex::New<DrawingException>(
            id->text, calvex::NewString(std::string_view(kMeshTransformFailedMessage))));
    }
}

void MeshDrawable::PlacePoints(const State& state, MeshDrawableState& own)
{
    if (own.IsOutside() || !HasParent())
        return;
    // The search runs once per state. A negative result is stored as well, so a missing target is
    // not searched for again, though it is logged on each call.
    if (own.cachedDeformerIndex == kNotLookedUp)
        own.cachedDeformerIndex = state->FindDeformerIndex(targetId);
    if (own.cachedDeformerIndex < 0)
    {
        PuppetLog::Error(kMissingTargetTemplate, {targetId->text});
        return;
    }
    calvex::Ref<Deformer> deformer = state->GetDeformer(own.cachedDeformerIndex);
    calvex::Ref<DeformerState> placed = state->GetDeformerState(own.cachedDeformerIndex);
    if (deformer.IsNull() || placed->outside)
        own.available = false;
    else
    {
        deformer->TransformPoints(state, placed, own.interpolatedPoints, own.transformedPoints, pointCount, 0,
                                  2);
        own.available = true;
    }
    // Taken over even when the points were not placed, so the opacity in the state follows the
    // deformer in both branches.
    own.deformerOpacity = placed->totalOpacity;
}

void MeshDrawable::Draw(const Settings& settings, const State&, const ItsState& own)
{
    const MeshDrawableState& mesh = AsMeshState(own);
    if (own->IsOutside())
        return;
    int32_t texture = textureNumber;
    // An override counts only while the mapping is enabled and the override is not negative:
    // texture 2 with override 5 draws 5, with override −1 it draws 2. A texture number still
    // negative after that falls back to 0.
    if (textureMapping->enabled && textureMapping->textureOverride >= 0)
        texture = textureMapping->textureOverride;
    if (texture < 0)
        texture = 0;
    const float opacity = own->opacity * own->partOpacity * own->deformerOpacity;
    const calvex::Ref<calvex::Array<float>>& texturePoints = mesh.mappedUvs.IsNull() ? uvs : mesh.mappedUvs;
    // DrawTexture is not given the clip context, identifier, culling or option number, so they are
    // set on the settings before it is called.
    settings->SetDrawClipContext(own->clipContext);
    settings->SetDrawable(id);
    // While culling is locked the settings keep their own value and the mesh's flag is ignored.
    if (!settings->IsCullingLocked())
        settings->SetCulling(culling);
    settings->SetOptionNumber(optionNumber);
    settings->DrawTexture(texture, 3 * triangleCount, indices, mesh.GetTransformedPoints(), texturePoints,
                          opacity, blendMode);
}

// Only gives the processor hints, so a state of another class is skipped here where Draw would
// raise. A prefetch does not fault on a bad address, so the pointers need no null test.
void MeshDrawable::PrefetchDraw(const DrawableState& own) const
{
    Drawable::PrefetchDraw(own);
    __builtin_prefetch(textureMapping.Get());
    if (!calvex::IsInstanceOf(&own, calvex::ClassOf<MeshDrawableState>()))
        return;
    // The header and the first points; the rest follow in order.
    const auto* points = static_cast<const char*>(
        static_cast<const void*>(static_cast<const MeshDrawableState&>(own).GetTransformedPoints().Get()));
    __builtin_prefetch(points);
    __builtin_prefetch(points + 64);
}

calvex::Ref<calvex::String> MeshDrawable::ToString()
{
    std::string text = DescribeHeader();
    text += kMeshTextureLabel + std::to_string(textureNumber);
    text += kMeshTrianglesLabel + std::to_string(triangleCount);
    text += kMeshBlendLabel + std::to_string(blendMode);
    text += kMeshOptionLabel + std::to_string(optionNumber);
    return calvex::NewString(std::string_view(text));
}
} // namespace Puppet
