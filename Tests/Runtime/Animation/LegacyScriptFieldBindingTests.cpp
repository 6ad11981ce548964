/*
 * Drives fields of a script component's managed object with legacy curves, first by direct calls
 * to BindLegacyCurve and WriteBoundFloat, then through an Animation component that samples a clip.
 * Results are read from the instance that GetInstance returns, so they do not depend on the
 * binding under test. That instance can be replaced while a record still refers to the component,
 * and a write must notice this.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ScriptFieldsTests::AllKinds;

// Script components of the field test classes, and legacy clips animating their fields.
class LegacyScriptFieldBindingTest : public ScriptFieldFixture
{
protected:
    // Returns the component even when a check here fails, because a helper with a return value
    // cannot use the ASSERT macros. Callers therefore assert again before they use the pointer.
    MonoBehaviour* MakeFields(const char* objectName, const char* className = "AllKinds")
    {
        MonoBehaviour* behaviour = AddScript(*MakeObject(objectName), MakeScript(className, "FieldTests"));
        EXPECT_NE(behaviour, nullptr);
        EXPECT_NE(behaviour != nullptr ? behaviour->GetInstance() : nullptr, nullptr) << className;
        return behaviour;
    }
};

// Per attribute of a script component: whether it binds, to which kind, and where a write lands.
TEST_F(LegacyScriptFieldBindingTest, FloatAndBoolFieldsOfTheManagedPartBindAndWrite)
{
    MonoBehaviour* behaviour = MakeFields("Fields");
    ASSERT_NE(behaviour, nullptr);
    auto* fields = static_cast<AllKinds*>(behaviour->GetInstance());
    ASSERT_NE(fields, nullptr);
    const struct
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        // Tells a field of the managed object from one of the component itself, such as
        // "m_Enabled".
        bool managed;
        float value;
        const void* written; // float fields; null for bytes
    } cases[] = {
        {"single", true, LegacyBoundCurve::kFloat, true, 2.5f, &fields->single},
        {"v3.y", true, LegacyBoundCurve::kFloat, true, -4.0f, &fields->v3.y},
        {"rotation.w", true, LegacyBoundCurve::kFloat, true, 0.5f, &fields->rotation.w},
        {"flag", true, LegacyBoundCurve::kByte, true, 0.5f, nullptr},
        {"m_Enabled", true, LegacyBoundCurve::kByte, false, 0.5f, nullptr},
        {"number", false, 0, false, 0.0f, nullptr},
        {"precise", false, 0, false, 0.0f, nullptr},
        {"text", false, 0, false, 0.0f, nullptr},
        {"v3", false, 0, false, 0.0f, nullptr},
        {"v3.q", false, 0, false, 0.0f, nullptr},
        {"nothing", false, 0, false, 0.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        LegacyBoundCurve bound;
        ASSERT_EQ(BindLegacyCurve(MonoBehaviour::kClassID, *behaviour, c.attribute, bound), c.binds);
        if (!c.binds)
        {
            EXPECT_EQ(bound.targetObject, nullptr);
            continue;
        }
        EXPECT_EQ(bound.GetKind(), c.kind);
        // The managed mark is a bit of its own in the kind word, tested apart from GetKind.
        EXPECT_EQ((bound.kind & LegacyBoundCurve::kInManagedPart) != 0, c.managed);
        // The record names the component as its target object even when the field lies in the
        // managed instance.
        EXPECT_EQ(bound.targetObject, behaviour);
        ASSERT_TRUE(WriteBoundFloat(bound, c.value));
        if (c.written != nullptr)
        {
            // Exact equality is right here, since the float is stored unchanged.
            EXPECT_EQ(*static_cast<const float*>(c.written), c.value);
        }
    }
    // Byte fields have no address in the table, so the flag is checked after the loop: the 0.5
    // written there lies above the threshold and gives true.
    EXPECT_TRUE(fields->flag);
    LegacyBoundCurve flag;
    ASSERT_TRUE(BindLegacyCurve(MonoBehaviour::kClassID, *behaviour, "flag", flag));
    // The flag is true at this point, so a write that did nothing would show up below.
    EXPECT_TRUE(WriteBoundFloat(flag, 0.001f));
    EXPECT_FALSE(fields->flag) << "|value| <= 0.001 is false";
}

// A record outlives the managed object it was bound on: a script component given an object of another
// class, or none, gets nothing written where the bound field was.
TEST_F(LegacyScriptFieldBindingTest, AWriteAfterTheManagedObjectChangedClassWritesNothing)
{
    MonoBehaviour* behaviour = MakeFields("Fields");
    ASSERT_NE(behaviour, nullptr);
    LegacyBoundCurve bound;
    ASSERT_TRUE(BindLegacyCurve(MonoBehaviour::kClassID, *behaviour, "single", bound));

    // The component stays the same object and only its managed instance changes class. That the
    // target object still exists is therefore not enough to allow the write.
    behaviour->SetScript(PPtr<MonoScript>(MakeScript("TwentyFields", "FieldTests")->GetInstanceID()));
    auto* other = static_cast<ScriptFieldsTests::TwentyFields*>(behaviour->GetInstance());
    ASSERT_NE(other, nullptr);
    // Known values, different from the 123 written below, so that a stray write into either field
    // would be seen.
    other->i0 = 7;
    other->f0 = 1.0f;
    EXPECT_FALSE(WriteBoundFloat(bound, 123.0f));
    EXPECT_EQ(other->i0, 7);
    EXPECT_EQ(other->f0, 1.0f);

    // Without a script there is no managed instance at all, and the write has to report false.
    behaviour->SetScript(PPtr<MonoScript>());
    ASSERT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_FALSE(WriteBoundFloat(bound, 123.0f));
}

// Through the component: float curves of class 114 with the script write the managed fields of the
// component of that script on the animated object.
TEST_F(LegacyScriptFieldBindingTest, AnAnimationComponentWritesTheScriptsFields)
{
    // Kept in a variable because the curves below must refer to the same script that is put on the
    // object.
    MonoScript* script = MakeScript("AllKinds", "FieldTests");
    Orvel::GameObject* gameObject = MakeObject("Animated");
    MonoBehaviour* behaviour = AddScript(*gameObject, script);
    ASSERT_NE(behaviour, nullptr);
    auto* fields = static_cast<AllKinds*>(behaviour->GetInstance());
    ASSERT_NE(fields, nullptr);
    std::string error;
    auto* animation = static_cast<Animation*>(AddComponent(*gameObject, Animation::kClassID, error));
    ASSERT_NE(animation, nullptr) << error;

    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // The name matters: the animation's state is fetched by it further down.
    clip->SetName("Pulse");
    clip->m_Legacy = true;
    // Both fields get the same keys, so one curve shows the float result and the bool result of
    // the same sampled value.
    for (const char* attribute : {"single", "flag"})
    {
        ClipFloatCurve record;
        record.attribute = String(attribute);
        record.classID = MonoBehaviour::kClassID;
        record.script = PPtr<MonoScript>(script->GetInstanceID());
        record.curve.GetKeys().push_back(Keyframe(0.0f, 0.0f));
        record.curve.GetKeys().push_back(Keyframe(1.0f, 2.0f));
        clip->m_FloatCurves.push_back(record);
    }
    // The curves were added directly to the clip's members, so the change is announced before the
    // clip is given to the component.
    clip->MarkModified(false);
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    AnimationState* state = animation->GetState("Pulse");
    ASSERT_NE(state, nullptr);
    state->SetEnabled(true);
    // Full weight, so the sampled value reaches the fields unscaled.
    state->SetWeight(1.0f, false);
    state->SetTime(0.5);
    animation->Sample();
    // The bound records are there once Sample has run, one for each curve; the size is asserted
    // before the first is read.
    ASSERT_EQ(animation->GetBoundCurves().size(), 2u);
    EXPECT_EQ(animation->GetBoundCurves()[0].GetKind(), LegacyBoundCurve::kFloat);
    // With flat slopes at both keys the curve passes halfway at time 0.5: (0 + 2) / 2 = 1. The
    // same 1 is above the bool threshold, so the flag turns true.
    EXPECT_FLOAT_EQ(fields->single, 1.0f) << "the flat-sloped middle of 0 to 2";
    EXPECT_TRUE(fields->flag);
    // Back at the first key the value is 0, which must overwrite the 1 and clear the flag.
    state->SetTime(0.0);
    animation->Sample();
    EXPECT_FLOAT_EQ(fields->single, 0.0f);
    EXPECT_FALSE(fields->flag);
}
} // namespace
