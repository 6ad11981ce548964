/*
 * Stores the compiled variants of one program stage and picks one for a requested keyword set.
 * Variants and their keyword sets sit in two parallel vectors that must grow and shrink together.
 * A request tries the hash cache first and then a scoring scan that leaves out the unusable list.
 * The chosen variant gets its GPU program on demand, and a failure there extends the unusable list
 * instead of the cache. The cache holds raw variant pointers, so destroying variants means
 * resetting it.
 */
#include "Runtime/Shaders/Vesperine/Program.h"

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace Vesperine
{
namespace
{
// SHADOWS_DEPTH, SHADOWS_SCREEN and SHADOWS_CUBE.
constexpr uint64_t kShadowKeywordMask = 0x1C0;

// No keyword set has every keyword of the first word and none of the second.
ShaderKeywordSet EmptyKey()
{
    ShaderKeywordSet key;
    key.words[0] = ~uint64_t(0);
    return key;
}

bool Contains(const std::vector<ShaderKeywordSet>& sets, const ShaderKeywordSet& set)
{
    return std::find(sets.begin(), sets.end(), set) != sets.end();
}

void AddOnce(std::vector<ShaderKeywordSet>& sets, const ShaderKeywordSet& set)
{
    if (!Contains(sets, set))
        sets.push_back(set);
}

// Hands a sub-program to the device that may still be using its program.
void DestroySubProgram(SubProgram* subProgram)
{
    if (GfxDevice* device = PeekGfxDevice())
        device->DestroySubProgram(subProgram);
    else
        DeleteSubProgram(subProgram);
}

bool IsRealRenderer()
{
    const GfxDevice* device = PeekGfxDevice();
    return device != nullptr && device->GetRenderer() != kGfxRendererNone;
}

bool CannotRun(const SubProgram& subProgram)
{
    // A missing program counts as one that cannot run, so a caller that accepts a program not made
    // yet has to test for null first. Without a device, or with the none renderer, the answer is
    // false and no variant is rejected.
    const GpuProgram* program = subProgram.GetGpuProgram();
    return (program == nullptr || !program->IsSupported()) && IsRealRenderer();
}
} // namespace

size_t KeywordSetHash::operator()(const ShaderKeywordSet& set) const
{
    uint64_t h = set.words[0] * 4097u + 0x7ED55D16u;
    h = h ^ 0xC761C23Cu ^ (h >> 19);
    h = h * 33u + 0x165667B1u;
    return size_t(h);
}

int32_t ScoreVariant(const ShaderKeywordSet& requested, const ShaderKeywordSet& candidate)
{
    int32_t shared = 0;
    int32_t extra = 0;
    for (int32_t i = 0; i < 2; ++i)
    {
        shared += std::popcount(candidate.words[i] & requested.words[i]);
        extra += std::popcount(candidate.words[i] & ~requested.words[i]);
    }
    // For a request of A, B and C, the candidate {A, B} scores 2, the empty set 0 and {A, B, D} 2
    // - 16 = -14, so a variant without any keyword beats one with a keyword nobody asked for.
    return shared - 16 * extra;
}

int32_t FindBestVariantIndex(const ShaderKeywordSet& requested, const ShaderKeywordSet* candidates,
                             size_t candidateCount, const std::vector<ShaderKeywordSet>& unusable)
{
    int32_t best = std::numeric_limits<int32_t>::min();
    int32_t result = -1;
    for (size_t i = 0; i < candidateCount; ++i)
    {
        const int32_t score = ScoreVariant(requested, candidates[i]);
        // best starts at the lowest int32_t, so a variant with a negative score is still chosen
        // when nothing better is usable.
        if (score > best && !Contains(unusable, candidates[i]))
        {
            best = score;
            result = int32_t(i);
        }
    }
    return result;
}

Program* Program::Create(int32_t subProgramCapacity, int32_t stage)
{
    return OrvelNew<Program>(kMemShader, subProgramCapacity, stage);
}

void Program::Release()
{
    ReleaseWithLabel(kMemShader);
}

Program::Program(int32_t subProgramCapacity, int32_t stage) : m_Stage(stage)
{
    // A negative capacity would become a huge size_t in the cast, so it counts as zero.
    m_SubPrograms.reserve(size_t(std::max(subProgramCapacity, 0)));
    m_KeywordSets.reserve(size_t(std::max(subProgramCapacity, 0)));
    ResetCache();
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
        DestroySubProgram(subProgram);
}

void Program::ResetCache()
{
    // A fresh map: clearing one in place would drop below the starting 32 buckets.
    m_Cache = VariantCache();
    // dense_hash_map needs its empty key before the first find or insert, so each new map gets it
    // here.
    m_Cache.set_empty_key(EmptyKey());
}

void Program::UpdateShadowFlag()
{
    m_UsesShadowKeywords =
        std::any_of(m_KeywordSets.begin(), m_KeywordSets.end(),
                    [](const ShaderKeywordSet& set) { return (set.words[0] & kShadowKeywordMask) != 0; });
}

void Program::AddSubProgram(SubProgram* subProgram)
{
    m_Filled = true;
    // A variant without a GPU program is kept untested; GetMatchingSubProgram makes and tests it
    // when it is first chosen. The null test is needed because CannotRun would reject such a
    // variant on a real renderer.
    if (subProgram->GetGpuProgram() == nullptr || !CannotRun(*subProgram))
    {
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(subProgram->GetKeywords());
        UpdateShadowFlag();
        return;
    }
    AddOnce(m_Unusable, subProgram->GetKeywords());
    DestroySubProgram(subProgram);
}

SubProgram* Program::GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& matched,
                                           int32_t& status)
{
    status = kVariantFound;
    matched = requested;
    if (m_ProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    if (const auto cached = m_Cache.find(requested); cached != m_Cache.end())
    {
        // A cached null means that nothing matched this request before; matched then stays equal
        // to the request.
        if (cached->second != nullptr)
            matched = cached->second->GetKeywords();
        return cached->second;
    }
    SubProgram* found = nullptr;
    const int32_t index =
        FindBestVariantIndex(requested, m_KeywordSets.data(), m_KeywordSets.size(), m_Unusable);
    if (index >= 0)
    {
        found = m_SubPrograms[size_t(index)];
        matched = m_KeywordSets[size_t(index)];
        found->EnsureGpuProgram();
        if (CannotRun(*found))
        {
            RecordUnusable(requested, matched);
            status = kVariantUnusable;
            return found;
        }
    }
    m_Cache[requested] = found;
    return found;
}

void Program::RecordUnusable(const ShaderKeywordSet& requested, const ShaderKeywordSet& matched)
{
    AddOnce(m_Unusable, requested);
    AddOnce(m_Unusable, matched);
    m_Filled = true;
}

void Program::StripUnusableVariants(const std::vector<ShaderKeywordSet>& sets)
{
    ResetCache();
    for (const ShaderKeywordSet& set : sets)
    {
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            // i stays in place after a removal, because the last variant moves into slot i and is
            // still untested. With sets A, B, A and A listed, slot 0 takes the second A, which
            // goes next, and B remains. The order can change, and with it the winner among equal
            // scores.
            if (m_KeywordSets[i] != set)
            {
                ++i;
                continue;
            }
            DestroySubProgram(m_SubPrograms[i]);
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
    }
    // The last variant with a shadow keyword may just have gone, so the flag is worked out again
    // from what is left.
    UpdateShadowFlag();
}
} // namespace Vesperine
