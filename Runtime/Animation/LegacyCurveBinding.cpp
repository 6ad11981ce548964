/*
 * Turns a legacy clip's curve, named by class and attribute string, into a compact record, and
 * later writes blended floats through it. BindLegacyCurve picks a route by class and attribute:
 * material string parsing, blend-shape lookup, the active flag, transform channels, a registered
 * custom binding, or a stored field found by byte offset in a type tree. The record packs its kind
 * and arguments into one integer, which WriteBoundFloat unpacks with the same shifts, so both
 * sides must change together. The shared cache keeps trees by class ID, so later binds of a class
 * reuse the first one, except for script components.
 */
#include "Runtime/Animation/LegacyCurveBinding.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TransferFlags.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <cstring>
#include <string>

namespace
{
constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kTransformClassID = 4;
constexpr int32_t kMaterialClassID = 21;
constexpr int32_t kSkinnedMeshRendererClassID = 137;
// A float drives a bool or the active flag, so values this close to 0, on either side, count as
// off.
constexpr float kActiveThreshold = 0.001f;

LegacyTypeTreeCache* s_Cache = nullptr;

void CreateCache(void*)
{
    // Both the startup registration and LegacyTypeTreeCache::Get come through here, so a second
    // call must leave the existing cache alone; replacing it would leak the trees already made.
    if (s_Cache == nullptr)
        s_Cache = new LegacyTypeTreeCache();
}

void DestroyCache(void*)
{
    delete s_Cache;
    s_Cache = nullptr;
}

const InitializeAndCleanupRegistration s_CacheRegistration(&CreateCache, &DestroyCache);

FastPropertyName PropertyOf(const std::string& name)
{
    FastPropertyName property;
    property.index = PropertyNameToID(name.c_str());
    return property;
}

// "[index].name.component" (index optional) as material index, property and component kind.
bool BindMaterialProperty(const char* attribute, LegacyBoundCurve& bound)
{
    // Traced for "[2]._Color.g": the first dot is at 3, the digits give index 2 and rest becomes
    // "_Color.g"; the next dot splits off "_Color", and the letter g selects a vector write of
    // component 1. Without a bracket the index stays 0.
    std::string rest = attribute;
    uint64_t index = 0;
    if (!rest.empty() && rest[0] == '[')
    {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
        // The index comes from a file: one that does not fit an int32 would wrap or pass the material-count
        // test as a negative number.
        for (size_t i = 1; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
        {
            index = index * 10 + uint64_t(rest[i] - '0');
            // Tested after every digit, so the 64-bit value never gets past 21474836479 and cannot
            // itself overflow, however long the digit string is.
            if (index > 2147483647u)
                return false;
        }
        rest = rest.substr(dot + 1);
    }
    // With no dot left, substr(0, npos) takes the whole string as the name and the record stays a
    // plain float property.
    const size_t dot = rest.find('.');
    const std::string name = rest.substr(0, dot);
    uint32_t kind = LegacyBoundCurve::kMaterialFloat;
    uint32_t component = 0;
    if (dot != std::string::npos)
    {
        const char letter = dot + 1 < rest.size() ? rest[dot + 1] : '\0';
        const bool lastIsX = rest.back() == 'x';
        kind = LegacyBoundCurve::kMaterialVector;
        switch (letter)
        {
        case 'x':
            component = 0;
            break;
        case 'r':
            // A lone r is the red component; a longer word starting with r is refused instead of
            // being taken for component 0.
            if (dot + 2 != rest.size())
                return false;
            component = 0;
            break;
        case 'y':
        case 'g':
            component = 1;
            break;
        case 'z':
        case 'b':
            component = 2;
            break;
        case 'w':
        case 'a':
            component = 3;
            break;
        // Scale fills components 0 and 1 and offset 2 and 3, the last character choosing between
        // the two: "scale.x" gives 0, "scale.y" 1, "offset.x" 2 and "offset.y" 3.
        case 's':
            kind = LegacyBoundCurve::kMaterialScaleOffset;
            component = lastIsX ? 0 : 1;
            break;
        case 'o':
            kind = LegacyBoundCurve::kMaterialScaleOffset;
            component = lastIsX ? 2 : 3;
            break;
        default:
            return false;
        }
    }
    // Bits 0-3 hold the kind, 4-27 the property ID and 28 up the component. The ID is masked to 24
    // bits so that it cannot spill into the component.
    const uint32_t property = uint32_t(PropertyOf(name).index) & 0xFFFFFFu;
    bound.kind = kind | (property << 4) | (component << 28);
    bound.target = reinterpret_cast<void*>(uintptr_t(index));
    return true;
}

// Walks one level of the tree per dot-separated name, matching children by name. For "a.b" it
// finds child a of the root, then returns child b of that. A name without a match gives a null
// iterator, which the caller has to test for.
TypeTreeIterator FindField(TypeTreeIterator node, const std::string& path)
{
    size_t start = 0;
    while (!node.IsNull())
    {
        const size_t dot = path.find('.', start);
        const std::string name =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        TypeTreeIterator child = node.FirstChild();
        while (!child.IsNull() && name != child.Name())
            child = child.NextSibling();
        if (dot == std::string::npos || child.IsNull())
            return child;
        node = child;
        start = dot + 1;
    }
    return node;
}

// The binding registered for the class or a base of it (a mesh renderer's curve goes through the
// renderers' material binding), when it claims the attribute.
bool BindCustomCurve(int32_t classID, Object& target, const char* attribute, LegacyBoundCurve& bound)
{
    const GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr)
        return false;
    // The first registration that claims the class and also accepts the attribute wins, so the
    // order of registrations decides between a class and its base. One that refuses the attribute
    // just passes the turn to the next.
    for (const GenericAnimationBindingCache::Registration& registration : cache->GetRegistrations())
    {
        const bool claims =
            registration.classID == classID || IsDerivedFromClassID(classID, registration.classID);
        const IAnimationBinding* custom = claims ? cache->GetCustomBinding(registration.customType) : nullptr;
        GenericBinding binding;
        if (custom == nullptr || !custom->GenerateBinding(attribute, false, binding))
            continue;
        BoundCurve curve{&target};
        custom->BindValueType(binding, curve);
        bound.kind = LegacyBoundCurve::kCustom;
        // The record's target is a plain void pointer, hence the const_cast; WriteBoundFloat casts
        // it back to const before using it. The animated object itself is kept in targetObject.
        bound.target = const_cast<IAnimationBinding*>(custom);
        bound.customAttribute = curve.targetAttribute;
        return true;
    }
    return false;
}

// Finds the field's byte offset in the object's type tree and turns it into an address for native
// fields, or keeps it as an offset for fields of the managed object. The record is filled only
// once every check has passed.
bool BindStoredField(Object& target, const char* attribute, LegacyBoundCurve& bound)
{
    // Owns the tree built for a script component; the field iterator reads from that tree, so
    // scratch must live until the function ends.
    std::unique_ptr<TypeTree> scratch;
    const TypeTree* tree = LegacyTypeTreeCache::Get().TreeOf(target, scratch);
    if (tree == nullptr)
        return false;
    const TypeTreeIterator field = FindField(tree->Root(), attribute);
    if (field.IsNull() || field.GetByteOffset() == kNoByteOffset)
        return false;
    const uint32_t offset = field.GetByteOffset();
    const bool managed = (offset & kCommonStringBit) != 0;
    const char* type = field.TypeName();
    uint32_t kind = LegacyBoundCurve::kUnbound;
    // A UInt8 is taken as a bool only when its 0x100 meta flag is set; an unflagged byte, like any
    // other type not listed here, leaves the curve unbound.
    if (std::strcmp(type, "float") == 0)
        kind = LegacyBoundCurve::kFloat;
    else if (std::strcmp(type, "bool") == 0 ||
             (std::strcmp(type, "UInt8") == 0 && (field.GetNode().m_MetaFlag & 0x100) != 0))
        kind = LegacyBoundCurve::kByte;
    else if (std::strcmp(type, "PPtr<Material>") == 0)
        kind = LegacyBoundCurve::kMaterialObject;
    else if (std::strcmp(type, "PPtr<Sprite>") == 0)
        kind = LegacyBoundCurve::kSpriteObject;
    else
        return false;
    if (managed)
    {
        // Only values are written into the managed part: a reference there would need the heap's counts.
        ScriptingObjectPtr instance = static_cast<MonoBehaviour&>(target).GetInstance();
        if ((kind != LegacyBoundCurve::kFloat && kind != LegacyBoundCurve::kByte) || instance == nullptr)
            return false;
        bound.kind = kind | LegacyBoundCurve::kInManagedPart;
        // The mark bit is stripped, leaving the plain offset from the start of the managed object.
        // ManagedFieldAddress adds it to whichever instance the component has at the time of the
        // write.
        bound.target = reinterpret_cast<void*>(uintptr_t(offset & ~kCommonStringBit));
        bound.managedClass = GetScriptingClassOfObject(instance);
        return true;
    }
    bound.kind = kind;
    // This address points into the native object itself, so the record must not be written through
    // once that object is destroyed.
    bound.target = reinterpret_cast<uint8_t*>(&target) + offset;
    return true;
}

// The bound field's address in the script component's managed object, null when it has none of the class
// bound.
void* ManagedFieldAddress(const LegacyBoundCurve& bound)
{
    ScriptingObjectPtr instance = static_cast<MonoBehaviour*>(bound.targetObject)->GetInstance();
    if (instance == nullptr || GetScriptingClassOfObject(instance) != bound.managedClass)
        return nullptr;
    return reinterpret_cast<uint8_t*>(instance) + reinterpret_cast<uintptr_t>(bound.target);
}

// The threshold itself counts as off: 0.001 gives false, 0.5 and -0.5 give true. NaN fails both
// comparisons and gives false.
bool IsActiveValue(float value)
{
    return value > kActiveThreshold || value < -kActiveThreshold;
}
} // namespace

LegacyTypeTreeCache::LegacyTypeTreeCache() = default;
LegacyTypeTreeCache::~LegacyTypeTreeCache() = default;

LegacyTypeTreeCache& LegacyTypeTreeCache::Get()
{
    // Makes the cache on demand, so a caller that arrives before the startup registration has run
    // still gets one.
    CreateCache(nullptr);
    return *s_Cache;
}

// For a script component the result points into scratch and lives only as long as the caller keeps
// it. For other classes the cache owns the tree, and the pointer stays good until the cache is
// destroyed.
const TypeTree* LegacyTypeTreeCache::TreeOf(Object& object, std::unique_ptr<TypeTree>& scratch)
{
    const int32_t classID = object.GetClassID();
    if (classID == MonoBehaviour::kClassID)
    {
        // The managed object's fields get offsets too, marked by the top bit.
        auto& behaviour = static_cast<MonoBehaviour&>(object);
        scratch = std::make_unique<TypeTree>();
        TypeTreeBuilder builder(*scratch, 0);
        const auto* info = Object::ClassIDToClassInfo(classID);
        builder.SetObjectRange(&object, info != nullptr ? info->size : 0);
        if (ScriptingObjectPtr instance = behaviour.GetInstance())
            builder.SetManagedRange(instance,
                                    GetScriptingClassInstanceSize(GetScriptingClassOfObject(instance)));
        object.VirtualTransferTypeTree(builder);
        return scratch.get();
    }
    // A class seen for the first time gets a null slot here, which is then filled from the object
    // at hand. Every later object of that class shares the tree, so its offsets must hold for the
    // class and not just for one object.
    std::unique_ptr<TypeTree>& cached = m_Trees[classID];
    if (cached == nullptr)
    {
        cached = std::make_unique<TypeTree>();
        GenerateObjectTypeTree(object, *cached, 0);
    }
    return cached.get();
}

// The order of the branches matters: the special cases are tried first, then a custom binding, and
// the stored field last, so a binding that claims an attribute takes precedence over a raw write
// to the field of the same name.
bool BindLegacyCurve(int32_t classID, Object& target, const char* attribute, LegacyBoundCurve& bound)
{
    bound = LegacyBoundCurve{};
    bool bound_ = false;
    if (classID == kMaterialClassID)
        bound_ = BindMaterialProperty(attribute, bound);
    else if (classID == kSkinnedMeshRendererClassID && std::strncmp(attribute, "blendShape.", 11) == 0)
    {
        auto& renderer = static_cast<SkinnedMeshRenderer&>(target);
        const Mesh* mesh = renderer.GetMesh();
        // The prefix "blendShape." is 11 characters long, so the channel name starts right after
        // it. A renderer without a mesh gives -1 and falls through to the stored-field lookup, as
        // an unknown channel does.
        const int32_t channel = mesh != nullptr ? mesh->GetBlendShapeChannelIndex(attribute + 11) : -1;
        if (channel >= 0)
        {
            bound.kind = LegacyBoundCurve::kBlendShape | (uint32_t(channel) << 4);
            bound.target = &renderer;
            bound_ = true;
        }
        else
            bound_ = BindStoredField(target, attribute, bound);
    }
    else if (classID == kGameObjectClassID && std::strcmp(attribute, "m_IsActive") == 0)
    {
        bound.kind = LegacyBoundCurve::kActive;
        bound.target = &target;
        bound_ = true;
    }
    else if (classID == kTransformClassID &&
             (std::strcmp(attribute, "m_LocalPosition") == 0 ||
              std::strcmp(attribute, "m_LocalRotation") == 0 || std::strcmp(attribute, "m_LocalScale") == 0))
    {
        auto& transform = static_cast<Transform&>(target);
        // "m_Local" is 7 characters long, so index 7 holds the P, R or S that tells the three
        // names apart.
        if (attribute[7] == 'P')
        {
            bound.kind = LegacyBoundCurve::kPosition;
            bound.target = const_cast<Vector3f*>(&transform.GetLocalPosition());
        }
        else if (attribute[7] == 'R')
        {
            bound.kind = LegacyBoundCurve::kRotation;
            bound.target = const_cast<Quaternionf*>(&transform.GetLocalRotation());
        }
        else
        {
            bound.kind = LegacyBoundCurve::kScale;
            bound.target = const_cast<Vector3f*>(&transform.GetLocalScale());
        }
        bound_ = true;
    }
    else
        bound_ =
            BindCustomCurve(classID, target, attribute, bound) || BindStoredField(target, attribute, bound);
    if (!bound_)
    {
        bound = LegacyBoundCurve{};
        return false;
    }
    // Set here for every route: the managed, material and custom writes all reach the object
    // through targetObject.
    bound.targetObject = &target;
    bound.instanceID = target.GetInstanceID();
    return true;
}

bool WriteBoundFloat(const LegacyBoundCurve& bound, float value)
{
    switch (bound.GetKind())
    {
    case LegacyBoundCurve::kFloat:
    case LegacyBoundCurve::kByte:
    {
        // Bit 4 means a managed field only for these two kinds; in others it belongs to the packed
        // arguments, as in blend-shape channel 1, stored as 7 | 1 << 4.
        void* address =
            (bound.kind & LegacyBoundCurve::kInManagedPart) != 0 ? ManagedFieldAddress(bound) : bound.target;
        if (address == nullptr)
            return false;
        if (bound.GetKind() == LegacyBoundCurve::kFloat)
            *static_cast<float*>(address) = value;
        else
            *static_cast<uint8_t*>(address) = IsActiveValue(value) ? 1 : 0;
        return true;
    }
    case LegacyBoundCurve::kBlendShape:
        static_cast<SkinnedMeshRenderer*>(bound.target)->SetBlendShapeWeight(bound.kind >> 4, value);
        return true;
    case LegacyBoundCurve::kActive:
        static_cast<Orvel::GameObject*>(bound.target)->SetActive(IsActiveValue(value));
        return true;
    case LegacyBoundCurve::kCustom:
        // Rebuilds the curve handle from the two parts the record kept at binding: the object and
        // the binding's own number for the attribute.
        static_cast<const IAnimationBinding*>(bound.target)
            ->SetFloatValue(BoundCurve{bound.targetObject, bound.customAttribute}, value);
        return true;
    case LegacyBoundCurve::kMaterialFloat:
    case LegacyBoundCurve::kMaterialVector:
    case LegacyBoundCurve::kMaterialScaleOffset:
    {
        auto* renderer = static_cast<Renderer*>(bound.targetObject);
        // Here target is a number, not an address. Binding refused anything above 2147483647, so
        // the cast cannot turn negative, and the count is compared at each write because the
        // renderer's materials may have changed since.
        const auto index = int32_t(reinterpret_cast<uintptr_t>(bound.target));
        if (renderer == nullptr || index >= renderer->GetMaterialCount())
            return false;
        Orvel::Material* material = renderer->GetMaterialInstance(index);
        if (material == nullptr)
            return false;
        FastPropertyName property;
        // The mask drops the component bits above the ID. The kind is unsigned, so the shift by 28
        // below brings in no sign bits.
        property.index = int32_t((bound.kind >> 4) & 0xFFFFFFu);
        const int32_t component = int32_t(bound.kind >> 28);
        if (bound.GetKind() == LegacyBoundCurve::kMaterialFloat)
            material->SetFloatProperty(property, value);
        else if (bound.GetKind() == LegacyBoundCurve::kMaterialVector)
            material->SetVectorComponent(property, component, value);
        else
            material->SetTextureScaleOffsetComponent(property, component, value);
        return true;
    }
    default:
        return false;
    }
}
