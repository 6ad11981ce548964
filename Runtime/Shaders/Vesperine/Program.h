#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vesperine
{
class SubProgram;

// The variant cache's hash of a keyword set. Only the first word takes part,
// so sets differing only in keywords 64 to 127 share a chain.
struct KeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& set) const;
};

// Matching status of GetMatchingSubProgram.
enum VariantStatus : int32_t
{
    kVariantFound = 0,    // a variant, or none matches at all
    kVariantUnusable = 2, // the chosen variant's GPU program cannot run here
};

// The keyword-variant score of candidate against requested: one point per
// shared keyword, minus sixteen per keyword the request lacks.
int32_t ScoreVariant(const ShaderKeywordSet& requested, const ShaderKeywordSet& candidate);

// The index of the best-scoring candidate not listed as unusable (the first
// of equal scores), or -1 when every candidate is unusable or there is none.
int32_t FindBestVariantIndex(const ShaderKeywordSet& requested, const ShaderKeywordSet* candidates,
                             size_t candidateCount, const std::vector<ShaderKeywordSet>& unusable);

// The compiled variants of one program stage of a pass, each for one keyword
// combination, and the choice among them for a requested keyword state. A
// request's answer is cached (null when nothing matches) so each keyword
// state costs one hash lookup after its first. Variants whose GPU program
// cannot run on this device are remembered and skipped. Reference counted
// (starts at 1, Release drops one); main thread, though render-thread
// commands may hold references.
class Program : public ThreadSharedObject
{
public:
    // Allocates with the shader label; release with Release.
    static Program* Create(int32_t subProgramCapacity, int32_t stage);
    void Release();

    Program(int32_t subProgramCapacity, int32_t stage);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int32_t GetStage() const { return m_Stage; }
    int32_t GetProgramID() const { return m_ProgramID; }
    void SetProgramID(int32_t id) { m_ProgramID = id; }

    // Takes ownership. A variant whose GPU program exists and is
    // unsupported (on a real renderer) is not kept: its keyword set goes to
    // the unusable list and the sub-program is destroyed.
    void AddSubProgram(SubProgram* subProgram);

    // The best variant for requested (null when none), its keyword set in
    // matched (requested when none). Makes the variant's GPU program on
    // first use; when it cannot run here, status is kVariantUnusable, the
    // requested and matched sets become unusable and the answer is not
    // cached, so the next request falls to the next-best variant.
    SubProgram* GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& matched,
                                      int32_t& status);

    // Remembers both sets as unusable on this device: later requests skip
    // variants of them. A pass records a failed choice in all its programs.
    void RecordUnusable(const ShaderKeywordSet& requested, const ShaderKeywordSet& matched);

    // Destroys every variant whose keyword set is listed and empties the cache.
    void StripUnusableVariants(const std::vector<ShaderKeywordSet>& sets);

    // Filled (a variant was added or failed) and at least one variant left.
    bool IsUsable() const { return m_Filled && !m_SubPrograms.empty(); }

    size_t GetSubProgramCount() const { return m_SubPrograms.size(); }
    SubProgram* GetSubProgram(size_t index) const { return m_SubPrograms[index]; }
    const std::vector<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    const std::vector<ShaderKeywordSet>& GetUnusableKeywordSets() const { return m_Unusable; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    size_t GetVariantCacheBucketCount() const { return m_Cache.bucket_count(); }
    size_t GetVariantCacheSize() const { return m_Cache.size(); }

private:
    using VariantCache = google::dense_hash_map<ShaderKeywordSet, SubProgram*, KeywordSetHash>;

    ~Program() override;
    void ResetCache();
    void UpdateShadowFlag();

    int32_t m_Stage;
    int32_t m_ProgramID = -1;
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    VariantCache m_Cache;
    std::vector<ShaderKeywordSet> m_Unusable;
    bool m_Filled = false;
    bool m_UsesShadowKeywords = false;
};
} // namespace Vesperine
