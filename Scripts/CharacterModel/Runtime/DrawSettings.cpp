/*
 * Holds what renderers share between draw calls and grows its per-texture data on demand. Tints
 * are indexed directly by texture number, while slots are found by searching slotNumbers, whose
 * position i belongs to position i in slots. Growing swaps in a new array, so code that needs
 * current entries must read the field again after EnsureTint or GetTextureSlot.
 */
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"

namespace Puppet
{
namespace
{
constexpr int32_t kMatrixSize = 16;

// A copy of the array one element longer, the new last element unset.
template <class T> calvex::Ref<calvex::Array<T>> OneLonger(const calvex::Ref<calvex::Array<T>>& old)
{
    // The old array is not changed; the caller has to store the result in its field and fill the
    // last element before anyone reads it.
    auto longer = calvex::Array<T>::New(old->GetLength() + 1);
    for (uint32_t i = 0; i < old->Length(); ++i)
        (*longer)[i] = (*old)[i];
    return longer;
}
} // namespace

void DrawSettings::Reflect(calvex::ClassBuilder<DrawSettings>& r)
{
    using calvex::FA::Public;
    r.Field("maskPhase", &DrawSettings::maskPhase, Public);
    r.Field("baseRed", &DrawSettings::baseRed, Public);
    r.Field("baseGreen", &DrawSettings::baseGreen, Public);
    r.Field("baseBlue", &DrawSettings::baseBlue, Public);
    r.Field("baseAlpha", &DrawSettings::baseAlpha, Public);
    r.Field("culling", &DrawSettings::culling, Public);
    r.Field("cullingLocked", &DrawSettings::cullingLocked, Public);
    r.Field("matrix", &DrawSettings::matrix, Public);
    r.Field("textureOption", &DrawSettings::textureOption, Public);
    r.Field("tints", &DrawSettings::tints, Public);
    r.Field("slotNumbers", &DrawSettings::slotNumbers, Public);
    r.Field("slots", &DrawSettings::slots, Public);
    r.Field("optionNumber", &DrawSettings::optionNumber, Public);
    r.Field("drawCount", &DrawSettings::drawCount, Public);
    r.Method(".ctor", &DrawSettings::Ctor);
    r.Method("BeginDraw", &DrawSettings::BeginDraw);
    r.Method("DrawTexture", &DrawSettings::DrawTexture);
    r.Method("EndDraw", &DrawSettings::EndDraw);
    r.Method("SetDrawable", &DrawSettings::SetDrawable);
    r.Method("SetDrawClipContext", &DrawSettings::SetDrawClipContext);
    r.Method("SetCullingLocked", &DrawSettings::SetCullingLocked);
    r.Method("SetCulling", &DrawSettings::SetCulling);
    r.Method("SetMatrix", &DrawSettings::SetMatrix);
    r.Method("GetMatrix", &DrawSettings::GetMatrix);
    r.Method("EnsureTint", &DrawSettings::EnsureTint);
    r.Method("SetOptionNumber", &DrawSettings::SetOptionNumber);
    r.Method("GetTextureSlot", &DrawSettings::GetTextureSlot);
}

void DrawSettings::Ctor()
{
    baseRed = 1.0f;
    baseGreen = 1.0f;
    baseBlue = 1.0f;
    baseAlpha = 1.0f;
    // The matrix array is made once and SetMatrix writes into it, so a reference obtained from
    // GetMatrix sees later changes too.
    matrix = calvex::Array<float>::New(kMatrixSize);
    textureOption = -1;
    // Empty arrays rather than null ones: EnsureTint and GetTextureSlot ask for the length without
    // a null test.
    tints = calvex::Array<calvex::Ref<TextureTint>>::New(0);
    slotNumbers = calvex::Array<int32_t>::New(0);
    slots = calvex::Array<calvex::Ref<TextureSlot>>::New(0);
    optionNumber = -1;
}

void DrawSettings::SetDrawClipContext(const calvex::Ref<calvex::MObject>&)
{
}

calvex::Ref<TextureSlot> DrawSettings::MakeTextureSlot()
{
    // GetTextureSlot calls this when a texture number is new and keeps the result, so an override
    // decides the kind of slot that is stored.
    return calvex::New<TextureSlot>();
}

void DrawSettings::SetCulling(bool value)
{
    // A request made while locked is dropped, not remembered: after unlocking, culling still has
    // its earlier value until SetCulling is called again.
    if (!cullingLocked)
        culling = value;
}

void DrawSettings::SetMatrix(const calvex::Ref<calvex::Array<float>>& values)
{
    // A rejected array raises nothing and leaves the previous matrix in force.
    if (values.IsNull() || values->GetLength() != kMatrixSize)
        return;
    // Copying by element keeps the caller's array separate, so it can be reused or changed
    // afterwards.
    for (uint32_t i = 0; i < kMatrixSize; ++i)
        (*matrix)[i] = (*values)[i];
}

void DrawSettings::EnsureTint(int32_t n)
{
    // With 2 tints and n = 4 the loop runs three times and ends at length 5, which makes 4 a valid
    // index. If n is already covered, or negative while the array is empty, nothing happens.
    while (tints->GetLength() < n + 1)
    {
        tints = OneLonger(tints);
        (*tints)[tints->Length() - 1] = calvex::New<TextureTint>();
    }
}

calvex::Ref<TextureSlot> DrawSettings::GetTextureSlot(int32_t textureNumber)
{
    // Entries stand in order of first request: asking for 7, 3 and 7 again leaves slotNumbers as
    // {7, 3}, and the third call returns the slot at position 0.
    for (uint32_t i = 0; i < slotNumbers->Length(); ++i)
        if ((*slotNumbers)[i] == textureNumber)
            return (*slots)[i];
    // Both arrays must grow together, because one index, last, serves the number and its slot.
    slotNumbers = OneLonger(slotNumbers);
    slots = OneLonger(slots);
    const uint32_t last = slots->Length() - 1;
    (*slotNumbers)[last] = textureNumber;
    (*slots)[last] = MakeTextureSlot();
    return (*slots)[last];
}
} // namespace Puppet
