/*
 * Chooses, for each camera, which levels of the LOD groups are shown and how far a cross-fade has
 * got. ComputeForCamera finds or creates the camera's state and passes it to Evaluate, which turns
 * distance or orthographic size into a metric and lets SelectLODLevel update each group's mask and
 * fade. ComputeRendererLODFade turns that pair into the value one renderer draws with. Animated
 * fades continue from the mask and fade of the previous evaluation, so those arrays are state as
 * well as output. A group's index is its position in m_Groups and in each state's arrays.
 */
#include "Runtime/Camera/LOD/LODGroupManager.h"

#include "Platform/ElapsedTime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
std::unique_ptr<LODGroupManager> g_Manager;

// Distance to the group's own pivot: the metric grows with it in perspective.
float Distance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Whole bit patterns are compared because, read as floats, these two words are tiny negative
// numbers and the by-position word is -0.0, which equals 0.0.
bool IsAnimated(uint32_t word)
{
    return word == LODGroupRecord::kAnimatedFade || word == LODGroupRecord::kAnimatedFadeInAndOut;
}

float AsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// The animated cross-fade at level bit b; false when the mask is neither
// phase of it (the caller then shows the level alone).
bool StepLODCrossFade(uint32_t pattern, uint32_t b, uint8_t& mask, float& fade, float t)
{
    if (t <= 0.0f)
        return false;
    // Bit 1 is set in kAnimatedFadeInAndOut but not in kAnimatedFade: only the former also fades
    // in from the finer level. Coming back from the coarser level is animated for both.
    if ((pattern & 2) != 0)
    {
        // For the first level b is 1 and previous is 0, the mask of a new camera state, so that
        // level fades in alone.
        const uint32_t previous = b >> 1;
        if (mask == previous)
        {
            // The fade is the weight of the finer level, so here it starts at 1 and falls: with t
            // = 0.25, four more evaluations bring it to 0 and leave b alone.
            mask = uint8_t(b | previous);
            fade = 1.0f;
            return true;
        }
        if (mask == (b | previous))
        {
            fade -= t;
            if (fade <= 0.0f)
            {
                mask = uint8_t(b);
                fade = 0.0f;
            }
            return true;
        }
    }
    // From the coarser level the weight rises from 0 to 1 instead. For the last level, next is the
    // bit CullGroup leaves, so a culled group can fade back in. For bit 128, next is 256, which a
    // byte never equals.
    const uint32_t next = b << 1;
    if (mask == next)
    {
        mask = uint8_t(b | next);
        fade = 0.0f;
        return true;
    }
    if (mask == (b | next))
    {
        fade += t;
        if (fade >= 1.0f)
        {
            mask = uint8_t(b);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

// levelCount: the record's, at most kMaxLevels.
void CullGroup(const LODGroupRecord& record, int32_t levelCount, uint8_t& mask, float& fade, float t)
{
    // The bit just past the last level stands for "fading out". Eight levels
    // leave no such bit in the mask byte: that group is culled at once, as
    // one whose last level does not animate.
    if (levelCount <= 0 || levelCount >= LODGroupRecord::kMaxLevels ||
        !IsAnimated(record.fades[levelCount - 1]))
    {
        mask = 0;
        fade = 0.0f;
        return;
    }
    // With three levels c is 8 and last is 4: the mask goes 4, 12, 8 while the fade falls from 1
    // to 0. Any other mask becomes 8 at once.
    const uint32_t c = 1u << levelCount;
    const uint32_t last = c >> 1;
    if (t > 0.0f && mask == last)
    {
        mask = uint8_t(c | last);
        fade = 1.0f;
        return;
    }
    if (t > 0.0f && mask == uint8_t(c | last))
    {
        fade -= t;
        if (fade > 0.0f)
            return;
    }
    mask = uint8_t(c);
    fade = 0.0f;
}
} // namespace

void SelectLODLevel(const LODGroupRecord& record, int32_t firstLevel, uint32_t maskBit, uint8_t& mask,
                    float& fade, float metric, float step)
{
    // A forced mask wins over distance and culling.
    if (record.forcedMask != 0)
    {
        mask = uint8_t(record.forcedMask);
        fade = 0.0f;
        return;
    }
    const int32_t levelCount = std::clamp(record.levelCount, 0, LODGroupRecord::kMaxLevels);
    if (firstLevel >= levelCount || metric > record.cullMetric)
    {
        CullGroup(record, levelCount, mask, fade, step);
        return;
    }
    uint32_t bit = maskBit;
    for (int32_t i = firstLevel; i < levelCount; ++i, bit <<= 1)
    {
        // The search relies on ends that rise from level to level. With ends 5, 10 and 20, a
        // metric of 10 selects the third level, since an end belongs to the level after it.
        const float end = record.levelEnds[i];
        if (end <= metric)
            continue;
        const uint32_t word = record.fades[i];
        const float width = AsFloat(word);
        if (word != LODGroupRecord::kFadeByPosition && !IsAnimated(word) && width > 0.0f)
        {
            // With end 10, width 2 and metric 9.5, the remaining 0.5 is less than the width: both
            // levels show and the fade is 0.25.
            const bool crossing = width > end - metric;
            mask = uint8_t(crossing ? bit | (bit << 1) : bit);
            fade = crossing ? (end - metric) / width : 0.0f;
        }
        else if (word == LODGroupRecord::kFadeByPosition)
        {
            // With begin 4, end 8 and metric 5 the fade is 0.25. When firstLevel skips finer
            // levels the metric can lie before begin; the fade is then negative and
            // ComputeRendererLODFade answers 0.
            const float begin = i == 0 ? record.startMetric : record.levelEnds[i - 1];
            mask = uint8_t(bit);
            fade = (metric - begin) / (end - begin);
        }
        else if (!IsAnimated(word) || !StepLODCrossFade(word, bit, mask, fade, step))
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
        return;
    }
    // Reached when the metric has passed the last end but not cullMetric: nothing shows, without a
    // fade-out.
    mask = 0;
    fade = 0.0f;
}

float ComputeRendererLODFade(int32_t groupIndex, uint32_t rendererMask, const uint8_t* masks,
                             const float* fades)
{
    if (rendererMask == 0)
        return 0.0f;
    const uint32_t current = masks[groupIndex];
    const float value = fades[groupIndex];
    const int bits = std::popcount(current);
    if (bits == 1)
        return value >= 0.0f ? -value : 0.0f;
    // A renderer listed in both levels stays visible throughout, so it does not fade.
    if (bits != 2 || (rendererMask & current) == current)
        return 0.0f;
    // For mask 6 and fade 0.3, high is 4 and low is 2: a renderer in the finer level gets 0.3, one
    // in the coarser 0.7.
    const uint32_t high = std::bit_floor(current);
    const uint32_t low = high >> 1;
    float g = (rendererMask & low) != 0 ? value : 1.0f - value;
    // Never exactly 0, 0.5 or 1: the shaders tell the two fading levels apart by the half.
    return g <= 0.5f ? std::clamp(g, 0.0001f, 0.4999f) : std::clamp(g, 0.5001f, 0.9999f);
}

// Creates record 0, so real groups start at index 1.
LODGroupManager::LODGroupManager() : m_Groups(1)
{
}

int32_t LODGroupManager::AddGroup(const LODGroupRecord& record)
{
    // The level arrays hold kMaxLevels entries and the masks one bit per level.
    if (record.levelCount < 0 || record.levelCount > LODGroupRecord::kMaxLevels)
        return -1;
    // This may move the records, so a reference from GetGroup must not be kept across it.
    m_Groups.push_back(record);
    for (CameraState& state : m_States)
    {
        state.masks.resize(m_Groups.size(), 0);
        state.fades.resize(m_Groups.size(), 0.0f);
    }
    return int32_t(m_Groups.size()) - 1;
}

void LODGroupManager::ReleaseGroup(int32_t index)
{
    // Release an index once only: a second entry in the list would let two TakeGroup calls share
    // one record.
    m_Groups[size_t(index)] = LODGroupRecord();
    m_ReleasedGroups.push_back(index);
}

int32_t LODGroupManager::TakeGroup()
{
    if (m_ReleasedGroups.empty())
        return AddGroup(LODGroupRecord());
    const int32_t index = m_ReleasedGroups.back();
    m_ReleasedGroups.pop_back();
    return index;
}

LODSelection LODGroupManager::ComputeForCamera(int32_t cameraID, const CameraLODParameters& parameters,
                                               float deltaTime)
{
    auto found = std::find_if(m_States.begin(), m_States.end(),
                              [cameraID](const CameraState& state) { return state.cameraID == cameraID; });
    if (found == m_States.end())
    {
        CameraState state;
        state.cameraID = cameraID;
        state.masks.assign(m_Groups.size(), 0);
        state.fades.assign(m_Groups.size(), 0.0f);
        m_States.push_back(std::move(state));
        found = m_States.end() - 1;
    }
    CameraState& state = *found;
    const double now = GetElapsedSeconds();
    // A new state's lastEvaluation lies far in the past, so it is evaluated at once. A repeated
    // call within the millisecond does not advance the fades twice.
    if (now - state.lastEvaluation > 0.001)
    {
        state.lastEvaluation = now;
        // The step is a fraction of a whole fade: 0.02 s over 0.5 s gives 0.04.
        Evaluate(state, parameters, deltaTime / m_CrossFadeTime);
    }
    // The pointers lead into the state's own arrays and last until AddGroup grows them or the
    // state is removed.
    return {state.masks.data(), state.fades.data(), int32_t(state.masks.size())};
}

void LODGroupManager::Evaluate(CameraState& state, const CameraLODParameters& parameters, float step) const
{
    // The metric is the view's height at the group, divided by the bias: 60 degrees at distance 10
    // gives 2 * 0.577 * 10, about 11.5.
    const float s = parameters.orthographic ? parameters.orthographicSize
                                            : std::tan(parameters.fieldOfView * 3.14159265358979f / 360.0f);
    const float k = 2.0f * s / m_LODBias;
    const int32_t first = std::max(m_MaximumLODLevel, 0);
    const uint32_t firstBit = first < 8 ? 1u << first : 128u;
    state.fades[0] = 0.0f;
    for (size_t i = 1; i < m_Groups.size(); ++i)
    {
        const float metric =
            parameters.orthographic ? k : k * Distance(m_Groups[i].referencePoint, parameters.position);
        SelectLODLevel(m_Groups[i], first, firstBit, state.masks[i], state.fades[i], metric, step);
    }
}

void LODGroupManager::RemoveCameraState(int32_t cameraID)
{
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].cameraID == cameraID)
        {
            m_States[i] = std::move(m_States.back());
            m_States.pop_back();
            return;
        }
}

void LODGroupManager::RemoveStaleCameraStates()
{
    const double now = GetElapsedSeconds();
    for (size_t i = 0; i < m_States.size();)
        if (now - m_States[i].lastEvaluation > m_CrossFadeTime)
        {
            // The last state takes the freed place, so i stays put to test it too.
            m_States[i] = std::move(m_States.back());
            m_States.pop_back();
        }
        else
            ++i;
}

LODGroupManager* GetLODGroupManager()
{
    return g_Manager.get();
}

void CreateLODGroupManager()
{
    g_Manager = std::make_unique<LODGroupManager>();
}

void DestroyLODGroupManager()
{
    g_Manager.reset();
}
