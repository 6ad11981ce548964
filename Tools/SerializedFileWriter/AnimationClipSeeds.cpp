/*
 * Builds an animation clip with known contents and, separately, breaks chosen fields in the stored
 * bytes of such a clip. The damage code does not parse the stream: it searches for texts and
 * floats that FillAnimationClipSeed put in and steps from there to the field it wants. The two
 * halves therefore depend on each other, and a changed name, key or sample in the fill needs the
 * matching search changed too.
 */
#include "Tools/SerializedFileWriter/AnimationClipSeeds.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ValueNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <string_view>

using namespace trovant;

void FillAnimationClipSeed(AnimationClip& clip, bool compressed)
{
    clip.m_Compressed = compressed;
    clip.m_SampleRate = 30.0f;
    ClipVector3Curve position;
    position.path = String("Body");
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 2.0f, 0.0f)));
    clip.m_PositionCurves.push_back(position);
    clip.m_ScaleCurves.push_back(position);
    ClipRotationCurve rotation;
    rotation.path = String("Body/Head");
    for (int k = 0; k < 3; ++k)
    {
        // Half the turn about Y: the last key (k = 2) has 0.8, a turn of 1.6 radians at time 1.
        // Sine and cosine of the same angle keep the quaternion at unit length.
        float half = 0.4f * float(k);
        rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(
            0.5f * float(k), Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half))));
    }
    clip.m_RotationCurves.push_back(rotation);
    ClipFloatCurve weight;
    weight.attribute = String("m_Weight");
    weight.path = String("Body");
    weight.classID = 114;
    weight.curve.GetKeys().push_back(Keyframe(0.25f, 3.0f));
    clip.m_FloatCurves.push_back(weight);
    ClipPPtrCurve sprite;
    sprite.attribute = String("m_Sprite");
    sprite.classID = 212;
    sprite.curve.push_back(PPtrKeyframe{0.0f, PPtr<Object>()});
    clip.m_PPtrCurves.push_back(sprite);
    for (float time : {0.2f, 0.8f})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = String("Step");
        clip.m_Events.push_back(event);
    }

    ClipMuscleConstant* muscle = CreateClipMuscleConstant(clip.GetAllocator());
    Clip* inner = new (clip.GetAllocator().Allocate(sizeof(Clip), 8)) Clip();
    muscle->m_Clip.Set(inner);
    ValueArrayConstant* table = CreateValueArrayConstant(kFloatType, 8, clip.GetAllocator());
    // The eight slots fit a position at 0 to 2, a quaternion at 3 to 6 and a single value at 7;
    // just the first slot of each group is given a name here.
    table->m_ValueArray[0].m_TypeID = GetValueNameID(kPositionXValueName);
    table->m_ValueArray[3].m_TypeID = GetValueNameID(kQuaternionXValueName);
    table->m_ValueArray[7].m_ID = 4242;
    inner->m_Binding.Set(table);
    // A sound muscle clip binds no more values than it has curves: eight constants.
    float* constants = static_cast<float*>(clip.GetAllocator().Allocate(8 * sizeof(float), 4));
    std::fill(constants, constants + 8, 0.5f);
    inner->m_ConstantClip.data.Set(constants);
    inner->m_ConstantClip.dataSize = 8;
    float* samples = static_cast<float*>(clip.GetAllocator().Allocate(4 * sizeof(float), 4));
    // Quarters are exact in binary, so the byte search for these samples can match them exactly.
    for (int i = 0; i < 4; ++i)
        samples[i] = 0.25f * float(i);
    inner->m_DenseClip.m_SampleArray.Set(samples);
    inner->m_DenseClip.m_SampleArraySize = 4;
    ValueDelta* deltas = static_cast<ValueDelta*>(clip.GetAllocator().Allocate(sizeof(ValueDelta), 4));
    *deltas = ValueDelta{0.0f, 1.0f};
    muscle->m_ValueArrayDelta.Set(deltas);
    muscle->m_ValueArrayDeltaCount = 1;
    muscle->m_StopTime = 1.0f;
    clip.m_MuscleClip = muscle;
    clip.m_MuscleClipSize = 4096;
}

namespace
{
// PatchWord refuses this value, but an offset added to it wraps to a small, valid-looking place
// (kNotFound + 4 is 3), so callers check before adding.
constexpr size_t kNotFound = ~size_t(0);

// Where the 4-byte field after the first text marker (its length, then its bytes, aligned to 4) starts.
size_t FieldAfterText(const uint8_t* bytes, size_t size, std::string_view marker)
{
    const uint8_t* found = std::search(bytes, bytes + size, marker.begin(), marker.end());
    if (found == bytes + size)
        return kNotFound;
    // Rounds up from the start of bytes, which must therefore be an aligned place in the stream. A
    // 9-byte marker at 20 ends at 29 and gives 32.
    return (size_t(found - bytes) + marker.size() + 3) & ~size_t(3);
}

bool PatchWord(uint8_t* bytes, size_t size, size_t at, uint32_t value)
{
    // The test of at against size comes first, so the subtraction cannot wrap.
    if (at == kNotFound || at > size || size - at < 4)
        return false;
    std::memcpy(bytes + at, &value, 4);
    return true;
}

// Where the first run of the given floats starts.
size_t FloatsAt(const uint8_t* bytes, size_t size, std::initializer_list<float> floats)
{
    // Compares bit patterns, so the floats must be stored in this machine's byte order, and 0 does
    // not match -0.
    const auto* first = reinterpret_cast<const uint8_t*>(floats.begin());
    const uint8_t* found = std::search(bytes, bytes + size, first, first + floats.size() * sizeof(float));
    return found == bytes + size ? kNotFound : size_t(found - bytes);
}

bool PatchFloat(uint8_t* bytes, size_t size, size_t at, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return PatchWord(bytes, size, at, word);
}
} // namespace

bool DamageAnimationClipSeedBytes(uint8_t* bytes, size_t size, const std::string& kind)
{
    if (kind == "hugearray")
    {
        const size_t after = FieldAfterText(bytes, size, "m_Weight");
        // Steps back over the 8 bytes of text and the 4-byte length: with the text at 20, after is
        // 28 and the length is at 16.
        return after != kNotFound && PatchWord(bytes, size, after - 12, 0x7FFFFFF0u);
    }
    // The seed's samples are 0, 0.25, 0.5, 0.75, after their count.
    const size_t samples = FloatsAt(bytes, size, {0.25f, 0.5f, 0.75f});
    // The match starts at the second sample, 0.25; 4 bytes back is the sample 0 and 8 bytes back
    // the count.
    if (kind == "hugesamples")
        return samples != kNotFound && samples >= 8 && PatchWord(bytes, size, samples - 8, 0x3FFFFFFFu);
    if (kind == "nonfinite")
    {
        // The float curve's key is time 0.25, value 3.
        const size_t key = FloatsAt(bytes, size, {0.25f, 3.0f, 0.0f, 0.0f});
        // Both places are checked before either write, so a missing one leaves the bytes
        // untouched. key + 4 is the key's value, samples + 8 the sample 0.75.
        return key != kNotFound && samples != kNotFound &&
               PatchFloat(bytes, size, key + 4, std::numeric_limits<float>::quiet_NaN()) &&
               PatchFloat(bytes, size, samples + 8, std::numeric_limits<float>::infinity());
    }
    // The compressed curve's path, then its times: item count, data bytes, bit size.
    const size_t times = FieldAfterText(bytes, size, "Body/Head");
    // This kind and the next need a compressed seed: a plain one has the same path text on its
    // rotation curve, and nothing here tells the two apart.
    if (kind == "packeditems")
        return PatchWord(bytes, size, times, 100000u);
    if (kind == "packedbits" && times != kNotFound && times + 8 <= size)
    {
        uint32_t dataBytes = 0;
        std::memcpy(&dataBytes, bytes + times + 4, 4);
        // The bit size follows the data, padded to 4: with times at 40 and 6 data bytes, the data
        // starts at 48 and the bit size is at 56.
        const size_t bitSize = times + 8 + ((size_t(dataBytes) + 3) & ~size_t(3));
        if (bitSize >= size)
            return false;
        bytes[bitSize] = 40;
        return true;
    }
    // Reached by an unknown kind and by packedbits without its field.
    return false;
}
