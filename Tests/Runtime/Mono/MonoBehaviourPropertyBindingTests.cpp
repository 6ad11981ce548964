/*
 * Drives the binding that lets an animation curve switch a script component on and off, first
 * through direct calls on a local binding and then through its registration with the animation
 * module. The recording module stands in for the real one, so each call to register, with a
 * binding or with null, can be inspected afterwards.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

namespace
{
// An animation module that keeps what is registered in each slot.
class RecordingAnimation : public IAnimation
{
public:
    void RegisterBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) override
    {
        registrations.push_back({classID, bindingType, binding});
        current = binding;
    }
    struct Registration
    {
        int32_t classID;
        int32_t bindingType;
        IAnimationBinding* binding;
    };
    std::vector<Registration> registrations;
    // Follows the latest call, so a registration with null clears it while the list still grows.
    IAnimationBinding* current = nullptr;
};

using MonoBehaviourPropertyBindingTest = ScriptFixture;
} // namespace

TEST_F(MonoBehaviourPropertyBindingTest, CurveValuesSwitchTheComponent)
{
    MonoBehaviour* behaviour = AddScript(*MakeObject("hero"), MakeScript("LifeCycle"));
    const MonoBehaviourPropertyBinding binding;
    const BoundCurve bound{behaviour};
    struct Case
    {
        float value;
        bool enabled;
    };
    // Magnitude decides, not sign: -0.5 enables, while 0.001 itself still counts as off. Expected
    // states alternate, so from the second case on every write has to flip the component.
    for (const Case& c : {Case{0.0005f, false}, Case{0.5f, true}, Case{-0.0005f, false}, Case{-0.5f, true},
                          Case{0.001f, false}})
    {
        binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(behaviour->GetEnabled(), c.enabled) << c.value;
        // Reading back gives the component's state and not the written number: 0.5 and -0.5 both
        // return 1.
        EXPECT_EQ(binding.GetFloatValue(bound), c.enabled ? 1.0f : 0.0f);
    }
    GenericBinding generic;
    EXPECT_TRUE(binding.GenerateBinding("m_Enabled", false, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Enabled", true, generic)) << "not as an object-reference curve";
    EXPECT_FALSE(binding.GenerateBinding("m_Name", false, generic));
    EXPECT_EQ(binding.GetBindingClassID(), 100001);
}

TEST_F(MonoBehaviourPropertyBindingTest, RegisteredWithTheModuleAndUnregisteredBeforeItGoes)
{
    RecordingAnimation animation;
    SetIAnimation(&animation);
    InitializeMonoBehaviourPropertyBinding();
    ASSERT_EQ(animation.registrations.size(), 1u);
    EXPECT_EQ(animation.registrations[0].classID, MonoBehaviour::kClassID);
    EXPECT_EQ(animation.registrations[0].bindingType, 24);
    EXPECT_NE(animation.current, nullptr);
    CleanupMonoBehaviourPropertyBinding();
    EXPECT_EQ(animation.current, nullptr) << "the module no longer holds the freed binding";
    SetIAnimation(nullptr);

    InitializeMonoBehaviourPropertyBinding();
    CleanupMonoBehaviourPropertyBinding();
    // One entry comes from the first initialize and one from its cleanup, which registers null.
    // The second pair runs with no module set and must add nothing.
    EXPECT_EQ(animation.registrations.size(), 2u) << "without the module nothing is made";
}
