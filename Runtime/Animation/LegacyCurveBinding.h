#pragma once

#include <cstdint>
#include <map>
#include <memory>

class Object;
class TypeTree;

// What a legacy clip's curve writes to: the kind in the low 4 bits of `kind` (packed arguments above), the
// written address (a material index for the material kinds) and the object written to, known again by its
// instance ID so a destroyed target is noticed before a write.
struct LegacyBoundCurve
{
    enum Kind : uint32_t
    {
        kUnbound = 0,
        kPosition = 1,
        kRotation = 2,
        kScale = 3,
        kFloat = 5,
        kByte = 6,
        kBlendShape = 7, // channel index << 4
        kActive = 8,
        kMaterialObject = 9,  // written by nothing
        kSpriteObject = 10,   // written by nothing
        kMaterialFloat = 11,  // property ID << 4
        kMaterialVector = 12, // property ID << 4, component << 28
        kMaterialScaleOffset = 13,
        kCustom = 14, // through the IAnimationBinding registered for the class (target), customAttribute
    };
    // With kinds 5 and 6: the field lies in the script component's managed object, target holding its
    // offset there. The object is looked up at each write, so one the script gets anew is never missed.
    static constexpr uint32_t kInManagedPart = 1u << 4;
    int32_t instanceID = 0;
    void* target = nullptr;
    uint32_t kind = kUnbound;
    Object* targetObject = nullptr;
    // The managed object's class at the binding (kInManagedPart): an object of another class has other
    // fields at that offset and gets nothing.
    const void* managedClass = nullptr;
    // kCustom: the binding's number for the attribute.
    uint32_t customAttribute = 0;

    uint32_t GetKind() const { return kind & 0xF; }
};

// Type trees with byte offsets of the classes whose fields curves animate, one per class (a script
// component's is made for its object each time, as its layout follows its script). Made at engine start,
// freed at shutdown.
class LegacyTypeTreeCache
{
public:
    LegacyTypeTreeCache();
    ~LegacyTypeTreeCache();
    // The tree of object's class (made and kept on first use); script components get a fresh one in
    // scratch.
    const TypeTree* TreeOf(Object& object, std::unique_ptr<TypeTree>& scratch);
    static LegacyTypeTreeCache& Get();

private:
    std::map<int32_t, std::unique_ptr<TypeTree>> m_Trees;
};

// Binds one curve of classID and attribute to target (the transform's game object for class 1, its renderer
// for class 21 (material properties), else the component): transform position, rotation and scale, the
// active flag, blend-shape weights ("blendShape.<channel>"), material properties ("[index]." before the
// property for another material; ".x"-".w", ".r"-".a", ".scale.x", ".offset.y" and so on for components),
// the attributes a binding registered for the class claims (a light's values, which it keeps apart from
// the object and must refresh), else a "."-separated path of stored fields of kind float, bool (or a byte
// flagged as one) or an object reference to a material or sprite; a script component's float and bool
// fields of its managed part too.
// False (nothing bound) for anything else, a material index above 2147483647 included.
bool BindLegacyCurve(int32_t classID, Object& target, const char* attribute, LegacyBoundCurve& bound);

// Writes one blended value to a record of kind 5 and above; transforms are written by the blending. False
// when nothing was written (material index at or past the renderer's materials, no material, a script
// component without its managed object of the bound class, kinds 0-4, 9, 10).
bool WriteBoundFloat(const LegacyBoundCurve& bound, float value);
