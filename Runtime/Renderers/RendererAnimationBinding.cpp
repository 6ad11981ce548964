/*
 * Animates a renderer's materials from curves, both by swapping whole slots and by setting single
 * shader values. A curve's path text is turned into a 32-bit attribute once; after that, values
 * are read and written by that number alone. For a slot curve it is the slot index; for a shader
 * curve it packs property, component and kind, and BindValueType swaps its name hash for a
 * property ID before values flow. Shader writes go to the renderer's own sheet, and reads look
 * there before falling back to the materials. Both binding objects are created and registered
 * together and are unregistered before they are freed.
 */
#include "Runtime/Renderers/RendererAnimationBinding.h"

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int32_t kMaterialSlotBindingType = 21;
constexpr int32_t kMaterialPropertyBindingType = 22;
constexpr int32_t kMaterialClassID = 21;
constexpr int32_t kFloatValueType = 100002;
constexpr uint32_t kComponentShift = 28;
constexpr uint32_t kComponentMask = 0x3u;
// Dynamic lightmap indices above this one keep UpdateRealtimeEmission from calling the real-time
// GI.
constexpr uint16_t kLastRealtimeLightmapIndex = 0xFFFD;
constexpr char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPropertyPrefix[] = "material.";

// The attribute's top two bits as a number: neither set, kColorBit or kFloatBit. GenerateBinding
// never sets both, so 3 has no name, and SetFloatValue stores nothing for it.
enum PropertyKind : uint32_t
{
    kVectorComponent = 0,
    kColorComponent = 1,
    kWholeFloat = 2,
};

// Created and freed together, so s_SlotBinding alone tells whether both exist.
RendererAnimationBinding* s_SlotBinding = nullptr;
RendererMaterialAnimationBinding* s_PropertyBinding = nullptr;

StaticPropertyName s_EmissionColor("_EmissionColor");

// The cast is unchecked: it relies on both bindings being registered under Renderer::kClassID.
Renderer& TargetRenderer(const BoundCurve& bound)
{
    return *static_cast<Renderer*>(bound.targetObject);
}

// Meaningful only after BindValueType; before that the low 28 bits hold a name hash, not an ID.
FastPropertyName PropertyOf(uint32_t attribute)
{
    FastPropertyName name;
    name.index = int32_t(attribute & RendererMaterialAnimationBinding::kPropertyMask);
    return name;
}

PropertyKind KindOf(uint32_t attribute)
{
    return PropertyKind(attribute >> 30);
}

int32_t ComponentOf(uint32_t attribute)
{
    return int32_t((attribute >> kComponentShift) & kComponentMask);
}

// The component bits for a letter after the property name, or false.
bool ComponentBits(char letter, uint32_t& bits)
{
    // A letter's position is its component number in either set, and the sets share no letter. So
    // 'z' gives 0x20000000, and 'b' gives the same component plus kColorBit, 0x60000000.
    static constexpr char kVectorLetters[] = "xyzw";
    static constexpr char kColorLetters[] = "rgba";
    for (uint32_t i = 0; i < 4; ++i)
    {
        if (letter == kVectorLetters[i])
            bits = i << kComponentShift;
        else if (letter == kColorLetters[i])
            bits = (i << kComponentShift) | RendererMaterialAnimationBinding::kColorBit;
        else
            continue;
        return true;
    }
    return false;
}

float ComponentOf(const ColorRGBAf& color, int32_t component)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    return values[component];
}

// Returns false with value untouched when the sheet lacks the property, which sends GetFloatValue
// on to the materials. Vector and colour components are both looked up among the sheet's vectors.
bool ReadFromSheet(const ShaderPropertySheet& sheet, uint32_t attribute, float& value)
{
    const FastPropertyName name = PropertyOf(attribute);
    if (KindOf(attribute) == kWholeFloat)
    {
        const int32_t index = sheet.FindPropertyIndex(ShaderPropertySheet::kFloat, name);
        if (index < 0)
            return false;
        value = sheet.GetFloat(index);
        return true;
    }
    const int32_t index = sheet.FindPropertyIndex(ShaderPropertySheet::kVector, name);
    if (index < 0)
        return false;
    const Vector4f vector = sheet.GetVector(index);
    const float values[4] = {vector.x, vector.y, vector.z, vector.w};
    value = values[ComponentOf(attribute)];
    return true;
}

// Only the blue write of the emission colour tells the real-time GI, once
// per colour rather than once per component.
void UpdateRealtimeEmission(const Renderer& renderer, ShaderPropertySheet& sheet, uint32_t attribute)
{
    const FastPropertyName name = PropertyOf(attribute);
    // Component 2 is also z when the curve used xyzw. A whole float has component bits 0 and never
    // passes this test.
    if (ComponentOf(attribute) != 2 || name != s_EmissionColor ||
        renderer.GetDynamicLightmapIndex() > kLastRealtimeLightmapIndex)
        return;
    IEnlighten* enlighten = GetIEnlighten();
    const int32_t index = sheet.FindPropertyIndex(ShaderPropertySheet::kVector, name);
    if (enlighten == nullptr || index < 0)
        return;
    // Reads the full colour back from the sheet, so red and green values written before the blue
    // one are included.
    const Vector4f color = sheet.GetVector(index);
    enlighten->UpdateRendererEmissiveColor(renderer, ColorRGBAf(color.x, color.y, color.z, color.w));
}
} // namespace

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer& renderer = TargetRenderer(bound);
    const int32_t slot = int32_t(bound.targetAttribute);
    // Tested on each write, since the material count can change after the curve was bound.
    if (slot >= 0 && slot < renderer.GetMaterialCount())
        renderer.SetMaterial(PPtr<Orvel::Material>(instanceID), slot);
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer& renderer = TargetRenderer(bound);
    const int32_t slot = int32_t(bound.targetAttribute);
    if (slot < 0 || slot >= renderer.GetMaterialCount())
        return 0;
    return renderer.GetMaterial(slot).GetInstanceID();
}

bool RendererAnimationBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                               GenericBinding& binding) const
{
    const size_t prefixLength = sizeof(kMaterialSlotPrefix) - 1;
    if (!pptrCurve || std::strchr(attribute, ']') == nullptr ||
        std::strncmp(attribute, kMaterialSlotPrefix, prefixLength) != 0)
        return false;
    // Parsing stops at the bracket, so "m_Materials.Array.data[2]" gives slot 2. The range test
    // lets the slot survive the cast to uint32_t here and back to int32_t in SetPPtrValue and
    // GetPPtrValue.
    const long slot = std::strtol(attribute + prefixLength, nullptr, 10);
    if (slot < 0 || slot > INT32_MAX)
        return false;
    binding.attribute = uint32_t(slot);
    return true;
}

int32_t RendererAnimationBinding::GetBindingClassID() const
{
    return kMaterialClassID;
}

namespace
{
// The first of the renderer's materials that has the property, or null.
Orvel::Material* MaterialWith(const Renderer& renderer, FastPropertyName name)
{
    // Slots are tried in order, so the lowest one with the property wins; slots that do not
    // resolve are skipped.
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Orvel::Material* material = renderer.GetMaterial(i).Dereference();
        if (material != nullptr && material->HasPropertyID(name))
            return material;
    }
    return nullptr;
}
} // namespace

// Looks in the renderer's sheet first, so a value set by SetFloatValue is what comes back. Without
// one there, the first material with the property answers, and 0 when there is none.
float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    const Renderer& renderer = TargetRenderer(bound);
    const uint32_t attribute = bound.targetAttribute;
    float value = 0.0f;
    if (const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
        sheet != nullptr && ReadFromSheet(*sheet, attribute, value))
        return value;
    const FastPropertyName name = PropertyOf(attribute);
    Orvel::Material* material = MaterialWith(renderer, name);
    if (material == nullptr)
        return 0.0f;
    if (KindOf(attribute) == kWholeFloat)
        return material->GetFloatProperty(name);
    return ComponentOf(material->GetColorProperty(name), ComponentOf(attribute));
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer& renderer = TargetRenderer(bound);
    const uint32_t attribute = bound.targetAttribute;
    // The sheet must come from this call and not from GetCustomProperties: it makes a missing
    // sheet and copies one that render nodes still hold.
    ShaderPropertySheet& sheet = renderer.GetCustomPropertiesForWrite();
    const FastPropertyName name = PropertyOf(attribute);
    const PropertyKind kind = KindOf(attribute);
    if (kind == kVectorComponent || kind == kColorComponent)
    {
        // The components a clip leaves alone keep the material's value.
        Vector4f initial{};
        // With no material that has the property, the other components start at 0.
        if (Orvel::Material* material = MaterialWith(renderer, name))
        {
            const ColorRGBAf color = material->GetColorProperty(name);
            initial = Vector4f{color.r, color.g, color.b, color.a};
        }
        sheet.SetVectorComponent(name, ComponentOf(attribute), initial, kind == kColorComponent, value);
    }
    else if (kind == kWholeFloat)
        sheet.SetFloat(name, value, false);
    // Has to follow the write, so that the hash covers the new value.
    sheet.ComputeHash();
    UpdateRealtimeEmission(renderer, sheet, attribute);
}

bool RendererMaterialAnimationBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                       GenericBinding& binding) const
{
    const size_t prefixLength = sizeof(kMaterialPropertyPrefix) - 1;
    if (pptrCurve || std::strncmp(attribute, kMaterialPropertyPrefix, prefixLength) != 0)
        return false;
    const char* rest = attribute + prefixLength;
    const char* dot = std::strchr(rest, '.');
    uint32_t bits = kFloatBit;
    // After the first dot exactly one component letter may follow; dot[1] is tested first so that
    // dot[2] is never read past the end. "_Color.g" passes, "_Color." and "_Color.gb" fail.
    // ComponentBits overwrites bits, so kFloatBit stays only for a name without a dot.
    if (dot != nullptr && (dot[1] == '\0' || dot[2] != '\0' || !ComponentBits(dot[1], bits)))
        return false;
    const std::string name = dot == nullptr ? std::string(rest) : std::string(rest, size_t(dot - rest));
    // The name needs an ID for BindValueType to find it by its hash.
    PropertyNameToID(name.c_str());
    binding.attribute = (ShaderPropertyNameHash(name.c_str()) & kPropertyMask) | bits;
    return true;
}

int32_t RendererMaterialAnimationBinding::GetBindingClassID() const
{
    return kFloatValueType;
}

int32_t RendererMaterialAnimationBinding::BindValueType(const GenericBinding& binding,
                                                        BoundCurve& bound) const
{
    const int32_t id = FindPropertyIDByNameHash(binding.attribute & kPropertyMask);
    // Only the low 28 bits change; component and kind carry over. A green colour curve whose
    // property has ID 37 becomes 0x50000025.
    bound.targetAttribute = (uint32_t(id) & kPropertyMask) | (binding.attribute & ~kPropertyMask);
    return kFloatValueType;
}

void InitializeRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    // A repeated call does nothing. Without an animation module nothing is allocated, and a later
    // call can still register.
    if (animation == nullptr || s_SlotBinding != nullptr)
        return;
    s_SlotBinding = OrvelNew<RendererAnimationBinding>(kMemAnimation);
    s_PropertyBinding = OrvelNew<RendererMaterialAnimationBinding>(kMemAnimation);
    animation->RegisterBinding(Renderer::kClassID, kMaterialSlotBindingType, s_SlotBinding);
    animation->RegisterBinding(Renderer::kClassID, kMaterialPropertyBindingType, s_PropertyBinding);
}

void CleanupRendererAnimationBindings()
{
    if (s_SlotBinding == nullptr)
        return;
    // The module may be gone by now; the bindings are freed either way. When it is there, it must
    // drop its pointers before the objects are deleted.
    if (IAnimation* animation = GetIAnimation())
    {
        animation->RegisterBinding(Renderer::kClassID, kMaterialSlotBindingType, nullptr);
        animation->RegisterBinding(Renderer::kClassID, kMaterialPropertyBindingType, nullptr);
    }
    OrvelDelete(s_SlotBinding, kMemAnimation);
    OrvelDelete(s_PropertyBinding, kMemAnimation);
    // Cleared so that InitializeRendererAnimationBindings can register again after a clean-up.
    s_SlotBinding = nullptr;
    s_PropertyBinding = nullptr;
}
