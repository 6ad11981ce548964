/*
 * Maps the CRC-32 of an attribute name to its fixed index by binary search in a table built once.
 * Build generates the names in index order, sorts the pairs by identifier and then publishes them
 * through s_Ready. Lookups take no lock and find nothing until that flag is set.
 */
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"

#include "Runtime/Animation/Runtime/HumanNames.h"
#include "Runtime/Core/Services/CRC32.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <mutex>

namespace trovant
{
namespace
{

// The index is stored with the identifier because sorting destroys the build order.
struct AttributePair
{
    uint32_t index;
    uint32_t id;
};

// Sorted by identifier; published by s_Ready once filled.
AttributePair s_Pairs[kHumanoidAttributeCount];
std::atomic<bool> s_Ready{false};
std::once_flag s_Once;

// A joined name keeps at most 127 characters; the rest is cut before hashing.
constexpr size_t kNameBufferSize = 128;

class NameWriter
{
public:
    // The name is the parts joined, bounded by the buffer and NUL-terminated.
    void Add(std::initializer_list<const char*> parts)
    {
        char name[kNameBufferSize] = {};
        size_t length = 0;
        for (const char* part : parts)
            for (; *part != '\0' && length < kNameBufferSize - 1; ++part)
                name[length++] = *part;
        // There is no bounds check, so Build must add exactly kHumanoidAttributeCount names: 14 +
        // 28 + 52 + 40 + 21 = 155.
        s_Pairs[m_Next] = {m_Next, CRC32(name, length)};
        ++m_Next;
    }

private:
    uint32_t m_Next = 0;
};

void AddTransform(NameWriter& names, const char* prefix)
{
    for (const char* axis : {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"})
        names.Add({prefix, axis});
}

// The order of these loops defines the indices: the second translation bone's "TDOF.y" gets 134 +
// 3 + 1 = 138.
void Build()
{
    NameWriter names;
    AddTransform(names, "Motion");
    AddTransform(names, "Root");
    for (const char* goal : {"LeftFoot", "RightFoot", "LeftHand", "RightHand"})
        AddTransform(names, goal);
    for (const char* muscle : human::kMuscleNames)
        names.Add({muscle});
    for (const char* hand : {"LeftHand", "RightHand"})
        for (const char* finger : human::kFingerNames)
            for (const char* dof : human::kFingerMuscleNames)
                names.Add({hand, ".", finger, ".", dof});
    for (const char* bone : human::kTDoFBoneNames)
        for (const char* axis : {"x", "y", "z"})
            names.Add({bone, "TDOF.", axis});
    // Stability keeps the lower index first should two identifiers be equal, and lower_bound
    // returns the first.
    std::stable_sort(std::begin(s_Pairs), std::end(s_Pairs),
                     [](const AttributePair& a, const AttributePair& b) { return a.id < b.id; });
    // Must stay last: the release store pairs with the acquire load in the lookup, making the
    // sorted table visible.
    s_Ready.store(true, std::memory_order_release);
}

} // namespace

void InitializeHumanoidAttributes()
{
    std::call_once(s_Once, Build);
}

int32_t FindHumanoidAttribute(uint32_t id)
{
    if (!s_Ready.load(std::memory_order_acquire))
        return -1;
    const AttributePair* found =
        std::lower_bound(std::begin(s_Pairs), std::end(s_Pairs), id,
                         [](const AttributePair& pair, uint32_t value) { return pair.id < value; });
    return found != std::end(s_Pairs) && found->id == id ? int32_t(found->index) : -1;
}

} // namespace trovant
