/*
 * Checks script-facing curves and gradients together with the engine objects they hold in m_Ptr.
 * Keys builds the managed array a curve is constructed from, and the tests then read the result
 * through Evaluate or directly from the held object. Cleanup leaves m_Ptr null, so direct reads
 * have to come before it.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <limits>

namespace
{
using OrvelEngine::AnimationCurve;
using OrvelEngine::Gradient;
using OrvelEngine::Keyframe;
using KeyArray = calvex::Array<Keyframe>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The length is fixed from the list up front, so an empty list gives an array of length zero and
// not a null reference.
calvex::Ref<KeyArray> Keys(std::initializer_list<Keyframe> keys)
{
    calvex::Ref<KeyArray> array = KeyArray::New(int64_t(keys.size()));
    uint32_t i = 0;
    for (const Keyframe& key : keys)
        (*array)[i++] = key;
    return array;
}

using CurveHandles = ScriptFixture;

TEST_F(CurveHandles, KeysAreSortedAndHeldBeyondTheEnds)
{
    // The later key is passed first, so the expected values hold only if the curve orders its keys
    // by time.
    const calvex::Ref<AnimationCurve> curve =
        calvex::New<AnimationCurve>(Keys({{1, 10, 0, 0}, {0, 0, 0, 0}}));
    struct Case
    {
        float time, value;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1, 10}, Case{7, 10}})
        EXPECT_EQ(curve->Evaluate(c.time), c.value) << c.time;
    // Between the keys only strict bounds are checked, which leaves the exact shape of the
    // interpolation open.
    EXPECT_GT(curve->Evaluate(0.5f), 0.0f);
    EXPECT_LT(curve->Evaluate(0.5f), 10.0f);
}

TEST_F(CurveHandles, EmptyOneKeyAndInvalidKeyCurves)
{
    const calvex::Ref<AnimationCurve> empty = calvex::New<AnimationCurve>();
    const calvex::Ref<AnimationCurve> none = calvex::New<AnimationCurve>(Keys({}));
    const calvex::Ref<AnimationCurve> single = calvex::New<AnimationCurve>(Keys({{2, 7, 0, 0}}));
    for (float time : {-100.0f, 0.0f, 2.0f, 100.0f})
    {
        EXPECT_EQ(empty->Evaluate(time), 0.0f) << time;
        EXPECT_EQ(none->Evaluate(time), 0.0f) << time;
        EXPECT_EQ(single->Evaluate(time), 7.0f) << time;
    }
    // A NaN in either the time or the value drops the key. Of these four, the keys at times 0 and
    // 1 remain, both with value 1, so the curve gives 1 at 0.5.
    const calvex::Ref<AnimationCurve> dropped =
        calvex::New<AnimationCurve>(Keys({{0, 1, 0, 0}, {0.5f, kNaN, 0, 0}, {1, 1, 0, 0}, {kNaN, 3, 0, 0}}));
    ASSERT_NE(dropped->m_Ptr, nullptr);
    EXPECT_EQ(dropped->m_Ptr->GetKeyCount(), 2u);
    EXPECT_EQ(dropped->Evaluate(0.5f), 1.0f);
    // A new curve holds its values beyond both ends and rotates in order 4.
    EXPECT_EQ(empty->m_Ptr->GetPreInfinity(), 2);
    EXPECT_EQ(empty->m_Ptr->GetPostInfinity(), 2);
    EXPECT_EQ(empty->m_Ptr->GetRotationOrder(), 4);

    Keyframe key{1, 2, 3, 4};
    // Setting the tangent kind has no visible effect: the getter still gives 0.
    key.set_tangentKind(3);
    EXPECT_EQ(key.get_tangentKind(), 0);
}

TEST_F(CurveHandles, CleanupFreesOnceAndLaterCallsRaise)
{
    const calvex::Ref<AnimationCurve> curve = calvex::New<AnimationCurve>(Keys({{0, 5, 0, 0}}));
    curve->Cleanup();
    EXPECT_EQ(curve->m_Ptr, nullptr);
    // Cleanup may be repeated, but Evaluate needs the held object and raises once it is gone.
    EXPECT_EQ(Raised([&] { curve->Cleanup(); }), "<nothing raised>");
    EXPECT_EQ(Raised([&] { (void)curve->Evaluate(0.0f); }), "System.NullReferenceException: GetRef");

    const calvex::Ref<Gradient> gradient = calvex::New<Gradient>();
    ASSERT_NE(gradient->m_Ptr, nullptr);
    EXPECT_EQ(gradient->m_Ptr->m_NumColorKeys, 2);
    EXPECT_EQ(gradient->m_Ptr->m_Keys[0], ColorRGBA32(255, 255, 255, 255));
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { gradient->Cleanup(); }), "<nothing raised>");
}
} // namespace
