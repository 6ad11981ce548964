/*
 * Round-trips script fields that hold animation curves and gradients with unusual key lists, then
 * evaluates what came back. Each case builds an instance, writes it to bytes in memory and reads
 * those into a second, fresh instance. A case passes when the read stays inside its data, the
 * curve can be evaluated and the gradient's key counts lie in range.
 */
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"

#include <cmath>
#include <limits>

namespace
{
using ScriptFieldsTests::AllKinds;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Curves and gradients as stored scenes bring them: keys out of order, keys
// that are not numbers, no keys, gradients of no and of all eight keys.
class StoredCurveFields : public ScriptFieldFixture
{
protected:
    AllKinds* Stored(std::initializer_list<Keyframe> keys, uint8_t gradientKeys)
    {
        AllKinds* instance = MakeInstance<AllKinds>("Stored");
        instance->curve = calvex::New<OrvelEngine::AnimationCurve>();
        // The keys go straight into the curve's container in the order given, so unsorted and NaN
        // keys reach the stream as they are.
        instance->curve->m_Ptr->GetKeys().assign(keys.begin(), keys.end());
        instance->gradient = calvex::New<OrvelEngine::Gradient>();
        instance->gradient->m_Ptr->m_NumColorKeys = gradientKeys;
        instance->gradient->m_Ptr->m_NumAlphaKeys = gradientKeys;
        return instance;
    }

    // Writes the instance, reads it into a fresh one and evaluates what came back.
    void RoundTrip(AllKinds* stored, const char* what)
    {
        MonoScriptCache* cache = CacheFor(stored->GetClass());
        const dynamic_array<uint8_t> bytes = Write(stored, cache);
        AllKinds* read = MakeInstance<AllKinds>("Read");
        // Starts out true, so a read that never reports back fails the assertion below.
        bool corrupted = true;
        ReadStream(bytes, false, read, cache, &corrupted);
        ASSERT_FALSE(corrupted) << what;
        ASSERT_FALSE(read->curve.IsNull());
        // The results are dropped: what counts is that evaluation returns, also for times far
        // outside the keys.
        for (float time : {-1e30f, -1.0f, 0.0f, 0.5f, 1.0f, 1e30f})
            (void)read->curve->m_Ptr->EvaluateWithWrap(time);
        const GradientNEW& gradient = *read->gradient->m_Ptr;
        // A stored count of 0 has to come back as at least 2 colour keys; the alpha count is held
        // to the upper bound alone.
        EXPECT_GE(gradient.m_NumColorKeys, 2) << what;
        EXPECT_LE(gradient.m_NumColorKeys, GradientNEW::kMaxKeys) << what;
        EXPECT_LE(gradient.m_NumAlphaKeys, GradientNEW::kMaxKeys) << what;
    }
};

TEST_F(StoredCurveFields, BadKeysAndKeyCountsReadAndEvaluateWithoutHarm)
{
    RoundTrip(Stored({Key(1, 10), Key(0, 0), Key(0.5f, 3, 1, 1)}, 2), "unsorted keys");
    RoundTrip(Stored({Key(0, 1), Key(kNaN, 2), Key(1, kNaN, kNaN)}, 2), "NaN keys");
    RoundTrip(Stored({}, 0), "no keys");
    RoundTrip(Stored({Key(2, 7)}, 8), "eight gradient keys");
}
} // namespace
