/*
 * Builds muscle clips in memory for tests, from a short description or from a list of polynomial
 * curves. Stream encodes key frames as 32-bit words, Build copies those words with the dense
 * samples and constants into a clip, and BuildAttributeClip combines the two and fills in the
 * index and delta arrays. The clip and its arrays come from the caller's allocator and nothing is
 * freed here, so a clip is valid only as long as that allocator's memory.
 */
#pragma once

#include "Runtime/Animation/Runtime/ChainedAllocator.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

// Muscle clips for the animation runtime's tests: a key stream written frame
// by frame, dense rows and constants, built into one chained allocator.
namespace clip_builder
{

// Cubic coefficients with the highest power first: c3 is the value at the key and c2 the slope
// there.
struct Key
{
    uint32_t curve;
    float c0, c1, c2, c3;
};

class Stream
{
public:
    // A frame is its time, the number of keys, and five words per key, so a frame with one key
    // takes seven words. Returns the stream so that frames can be chained; they are stored in call
    // order.
    Stream& Frame(float time, const std::vector<Key>& keys)
    {
        Word(time);
        m_Words.push_back(uint32_t(keys.size()));
        for (const Key& key : keys)
        {
            m_Words.push_back(key.curve);
            Word(key.c0);
            Word(key.c1);
            Word(key.c2);
            Word(key.c3);
        }
        return *this;
    }
    // The frame no sampled time reaches, which every stream ends with.
    Stream& Close() { return Frame(std::numeric_limits<float>::infinity(), {Key{0, 0, 0, 0, 0}}); }
    std::vector<uint32_t>& Words() { return m_Words; }

private:
    // Copies the bits of the float unchanged; a conversion to uint32_t would drop the fraction.
    void Word(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        m_Words.push_back(word);
    }
    std::vector<uint32_t> m_Words;
};

// The defaults describe a clip without curves; a test fills in only the parts it needs.
struct ClipDescription
{
    uint32_t streamedCurves = 0;
    std::vector<uint32_t> stream;
    int32_t frameCount = 0;
    uint32_t denseCurves = 0;
    float sampleRate = 0.0f;
    float beginTime = 0.0f;
    std::vector<float> samples;
    std::vector<float> constants;
    uint32_t bindingCount = 0;
};

template <typename T> T* Copy(trovant::memory::Allocator& allocator, const std::vector<T>& values)
{
    // Empty input gives null, matching the array size of 0 that Build stores next to it. Elements
    // are copied as raw bytes, so T has to be trivially copyable.
    if (values.empty())
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * values.size(), 8));
    std::memcpy(elements, values.data(), sizeof(T) * values.size());
    return elements;
}

inline trovant::ClipMuscleConstant* Build(trovant::memory::Allocator& allocator, const ClipDescription& d)
{
    using namespace trovant;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(allocator);
    // Constructed in the allocator's memory, so it is not to be deleted.
    Clip* clip = new (allocator.Allocate(sizeof(Clip), 8)) Clip();
    constant->m_Clip.Set(clip);
    clip->m_StreamedClip.curveCount = d.streamedCurves;
    clip->m_StreamedClip.dataSize = uint32_t(d.stream.size());
    clip->m_StreamedClip.data.Set(Copy(allocator, d.stream));
    clip->m_DenseClip.m_FrameCount = d.frameCount;
    clip->m_DenseClip.m_CurveCount = d.denseCurves;
    clip->m_DenseClip.m_SampleRate = d.sampleRate;
    clip->m_DenseClip.m_BeginTime = d.beginTime;
    clip->m_DenseClip.m_SampleArraySize = uint32_t(d.samples.size());
    clip->m_DenseClip.m_SampleArray.Set(Copy(allocator, d.samples));
    clip->m_ConstantClip.dataSize = uint32_t(d.constants.size());
    clip->m_ConstantClip.data.Set(Copy(allocator, d.constants));
    // The binding count is taken as given, not derived from the curve counts, so the caller has to
    // keep them in step.
    clip->m_Binding.Set(CreateValueArrayConstant(kFloatType, d.bindingCount, allocator));
    return constant;
}

// A curve a + b t + c t^2 (from t = 0 on) bound to a humanoid attribute.
struct AttributeCurve
{
    // Index into the clip's m_IndexArray.
    int attribute;
    float a, b, c;
};

// A streamed clip of the given curves (curve i animates curves[i].attribute), its stream starting every curve
// at 0, with start and stop values at startTime and stopTime.
inline trovant::ClipMuscleConstant* BuildAttributeClip(trovant::memory::Allocator& allocator,
                                                       const std::vector<AttributeCurve>& curves,
                                                       float startTime = 0.0f, float stopTime = 1.0f)
{
    // Turns a + b t + c t^2 into the key order: cubic 0, then c, b and a.
    std::vector<Key> keys;
    for (size_t i = 0; i < curves.size(); ++i)
        keys.push_back(Key{uint32_t(i), 0.0f, curves[i].c, curves[i].b, curves[i].a});
    ClipDescription d;
    d.streamedCurves = uint32_t(curves.size());
    // The words are copied out of the temporary stream before it goes away at the end of the
    // statement.
    d.stream = Stream().Frame(0.0f, keys).Close().Words();
    d.bindingCount = uint32_t(curves.size());
    trovant::ClipMuscleConstant* constant = Build(allocator, d);
    constant->m_StartTime = startTime;
    constant->m_StopTime = stopTime;
    std::vector<trovant::ValueDelta> deltas;
    for (size_t i = 0; i < curves.size(); ++i)
    {
        const AttributeCurve& c = curves[i];
        // Maps the attribute to its curve. If two curves name the same attribute, the later one
        // wins.
        constant->m_IndexArray[c.attribute] = int32_t(i);
        // Values at the start and stop time by Horner's rule. For a = 1, b = 2, c = 3 and times 0
        // and 1 they are 1 and 1 + 1 * (2 + 1 * 3) = 6.
        deltas.push_back(
            {c.a + startTime * (c.b + startTime * c.c), c.a + stopTime * (c.b + stopTime * c.c)});
    }
    constant->m_ValueArrayDelta.Set(Copy(allocator, deltas));
    constant->m_ValueArrayDeltaCount = uint32_t(deltas.size());
    return constant;
}

} // namespace clip_builder
