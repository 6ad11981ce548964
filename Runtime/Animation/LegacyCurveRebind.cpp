/*
 * Gives each distinct curve of a set of clips one index, and uses that index to join clips,
 * targets and playing states. CollectCurveIdentities fills the map clip by clip,
 * BindCurveIdentities then resolves each identity under a root into a record at the same index,
 * and AssignStateCurves last puts a clip's curves into a state's table at those indices. Inserting
 * identities after binding leaves the records shorter than the map, so binding has to be run
 * again.
 */
#include "Runtime/Animation/LegacyCurveRebind.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptSceneQueries.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"

#include <functional>
#include <set>

namespace
{
constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kTransformClassID = 4;
constexpr int32_t kMaterialClassID = 21;
constexpr int32_t kRendererClassID = 25;

constexpr const char* kTransformAttributes[] = {"m_LocalRotation", "m_LocalEuler", "m_LocalPosition",
                                                "m_LocalScale"};

// Keeps a running 28-bit value, folding the top four bits back in after each character: "ab" gives
// 97, then 97 * 16 + 98 = 1650. The signed char cast makes bytes above 127 hash alike whether or
// not plain char is signed.
uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(*c)));
        if (const uint32_t top = h & 0xF0000000u; top != 0)
        {
            h ^= top >> 24;
            h &= ~top;
        }
    }
    return h;
}

template <typename Record> CurveIdentity IdentityOf(Record& record, int32_t classID, const char* attribute)
{
    // A stored 0 means not computed yet. The result is kept in the clip's record, so code that
    // changes a record's path or attribute must set the hash back to 0.
    if (record.hash == 0)
        record.hash = CurveIdentity::ComputeHash(record.path.c_str(), attribute);
    CurveIdentity identity;
    identity.path = record.path.c_str();
    identity.classID = classID;
    identity.attribute = attribute;
    identity.hash = record.hash;
    return identity;
}

CurveIdentity IdentityOf(ClipFloatCurve& record)
{
    CurveIdentity identity = IdentityOf(record, record.classID, record.attribute.c_str());
    identity.script = record.script.GetInstanceID();
    return identity;
}

// The type of curve a record's kind evaluates.
enum class CurveType
{
    kQuaternion,
    kVector,
    kFloat,
};

CurveType CurveTypeOf(uint32_t kind)
{
    return kind == LegacyBoundCurve::kRotation                                       ? CurveType::kQuaternion
           : kind == LegacyBoundCurve::kPosition || kind == LegacyBoundCurve::kScale ? CurveType::kVector
                                                                                     : CurveType::kFloat;
}

// Every curve of clip with its identity and type, in the binding's kind order; curves without keys only
// when withEmpty.
void ForEachCurve(AnimationClip& clip, bool withEmpty,
                  const std::function<void(CurveIdentity, void*, CurveType)>& visit)
{
    auto transforms = [&](auto& records, const char* attribute, CurveType type)
    {
        // The visitor gets the address of the curve inside the clip's own record, so a table
        // filled from it goes stale when these lists are reallocated or the clip is freed.
        for (auto& record : records)
            if (withEmpty || record.curve.GetKeyCount() != 0)
                visit(IdentityOf(record, kTransformClassID, attribute), &record.curve, type);
    };
    transforms(clip.m_RotationCurves, kTransformAttributes[0], CurveType::kQuaternion);
    transforms(clip.m_EulerCurves, kTransformAttributes[1], CurveType::kVector);
    transforms(clip.m_PositionCurves, kTransformAttributes[2], CurveType::kVector);
    transforms(clip.m_ScaleCurves, kTransformAttributes[3], CurveType::kVector);
    for (ClipFloatCurve& record : clip.m_FloatCurves)
        if (withEmpty || record.curve.GetKeyCount() != 0)
            visit(IdentityOf(record), &record.curve, CurveType::kFloat);
}
} // namespace

uint32_t CurveIdentity::ComputeHash(const char* path, const char* attribute)
{
    const uint32_t hash = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    // Results 0 and 1 are raised to 2, which keeps 0 free as the mark for a hash not computed yet.
    return hash < 2 ? 2 : hash;
}

// Indices are handed out in order of first insertion. A duplicate adds nothing and gets the index
// of the first, which is how clips animating the same property come to share a record.
size_t CurveIdentityMap::Insert(CurveIdentity identity)
{
    const auto [at, inserted] = m_Indices.emplace(identity, m_Identities.size());
    if (inserted)
        m_Identities.push_back(std::move(identity));
    return at->second;
}

int64_t CurveIdentityMap::Find(const CurveIdentity& identity) const
{
    const auto at = m_Indices.find(identity);
    return at == m_Indices.end() ? -1 : int64_t(at->second);
}

void CollectCurveIdentities(CurveIdentityMap& map, AnimationClip& clip)
{
    ForEachCurve(clip, true,
                 [&](CurveIdentity identity, void*, CurveType) { map.Insert(std::move(identity)); });
}

void BindCurveIdentities(const CurveIdentityMap& map, Transform& root, std::vector<LegacyBoundCurve>& bound,
                         std::vector<Transform*>& animatedTransforms, int32_t& channelMask)
{
    const std::vector<CurveIdentity>& identities = map.Identities();
    // One record per identity, at the same index. An identity that fails below keeps its default
    // unbound record, so the later indices do not shift.
    bound.assign(identities.size(), LegacyBoundCurve{});
    animatedTransforms.clear();
    channelMask = 0;
    std::set<Transform*> marked;
    for (size_t index = 0; index < identities.size(); ++index)
    {
        const CurveIdentity& identity = identities[index];
        Transform* transform =
            identity.path.empty() ? &root : FindRelativePath(root, identity.path.c_str(), false);
        if (transform == nullptr)
            continue;
        Orvel::GameObject* gameObject = transform->GetGameObject();
        if (gameObject == nullptr)
            continue;
        Object* target = nullptr;
        if (identity.classID == kGameObjectClassID)
            target = gameObject;
        else if (identity.classID == kMaterialClassID)
            target = gameObject->FindComponentOfClass(kRendererClassID);
        else
            target = GetComponentWithScript(*gameObject, identity.classID,
                                            ObjectCast<MonoScript>(DereferenceInstanceID(identity.script)));
        LegacyBoundCurve record;
        if (target == nullptr ||
            !BindLegacyCurve(identity.classID, *target, identity.attribute.c_str(), record))
            continue;
        if (identity.classID == kTransformClassID)
        {
            marked.insert(transform);
            const uint32_t kind = record.GetKind();
            // The bits add up over all identities: position and scale curves together give 1 | 8 =
            // 9.
            channelMask |= kind == LegacyBoundCurve::kPosition   ? 1
                           : kind == LegacyBoundCurve::kRotation ? 2
                                                                 : 8;
        }
        bound[index] = record;
    }
    // The topmost marked transform of each branch, depth first.
    std::vector<Transform*> pending{&root};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (marked.count(transform) != 0)
        {
            animatedTransforms.push_back(transform);
            // Children of a marked transform are not visited, so an animated bone below another
            // animated bone is not listed separately.
            continue;
        }
        // Pushed last to first, so the first child is popped next and the result follows hierarchy
        // order.
        for (size_t c = transform->GetChildrenCount(); c > 0; --c)
            pending.push_back(&transform->GetChild(c - 1));
    }
}

// Needs the map and records of the same binding run, and a table with an entry for every record.
// Entries for curves that are skipped keep what they held, and if a clip holds the same identity
// twice, the later curve wins.
void AssignStateCurves(const CurveIdentityMap& map, AnimationClip& clip,
                       const std::vector<LegacyBoundCurve>& bound, AnimationState& state)
{
    void** table = state.GetCurveBindings();
    if (table == nullptr)
        return;
    ForEachCurve(clip, false,
                 [&](CurveIdentity identity, void* curve, CurveType type)
                 {
                     const int64_t index = map.Find(identity);
                     if (index < 0 || size_t(index) >= bound.size())
                         return;
                     const LegacyBoundCurve& record = bound[size_t(index)];
                     const uint32_t kind = record.GetKind();
                     // A float curve of a damaged clip may name a transform channel: the blending would
                     // read it as a curve of another type.
                     if (kind != LegacyBoundCurve::kUnbound && CurveTypeOf(kind) != type)
                         return;
                     // Leaves out transforms the state does not mix. The cast holds because these
                     // three kinds are only ever bound to a Transform.
                     if (kind >= LegacyBoundCurve::kPosition && kind <= LegacyBoundCurve::kScale &&
                         !state.ShouldMixTransform(*static_cast<Transform*>(record.targetObject)))
                         return;
                     table[index] = curve;
                 });
}
