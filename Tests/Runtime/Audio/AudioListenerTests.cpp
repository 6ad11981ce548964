/*
 * Checks which position, velocity and axes the kit's listener gets from the listener component,
 * and in which update. The fixture starts the manager and puts it in its slot before a listener is
 * added; the tests then move transforms, call Update or FixedUpdate by hand and read the
 * attributes back from the kit. A rigid body on the parent decides which of the two calls moves
 * the listener.
 */
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"

#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Math/Quaternionf.h"

#include <cmath>

using namespace skit;

namespace
{
// Every class as at start-up with a physics manager (so rigid bodies can be added) and an audio manager on
// the manual output in slot 3.
class AudioListenerTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        // Must come before AfterLoad, which starts the kit on the chosen output.
        SetAudioOutputChoice({FMOD_OUTPUTTYPE_MANUAL, ""});
        audio = Produce<AudioManager>();
        audio->AfterLoad(0);
        GetManagerTable().SetManager(kAudioManagerSlot, audio);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
    }
    void TearDown() override
    {
        // The scene goes while the manager is still in its slot; only then is the slot emptied, so
        // that no later test finds this manager there.
        PhysicsSceneFixture::TearDown();
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        SetAudioOutputChoice({});
    }

    static AudioListener* Ear(Orvel::GameObject* gameObject)
    {
        return static_cast<AudioListener*>(gameObject->FindComponentOfClass(AudioListener::kClassID));
    }
    // Returns void because ASSERT_EQ needs it; when it fails, only this helper is left and the
    // caller's vectors keep their values.
    void KitListener(FMOD_VECTOR& pos, FMOD_VECTOR& vel, FMOD_VECTOR& forward, FMOD_VECTOR& up) const
    {
        ASSERT_EQ(audio->GetFMODSystem()->get3DListenerAttributes(0, &pos, &vel, &forward, &up), FMOD_OK);
    }

    AudioManager* audio = nullptr;
};

TEST_F(AudioListenerTest, AnEnabledListenerGivesTheKitItsPlaceWithAZeroFirstVelocity)
{
    Orvel::GameObject* head = CreateGameObject("Head", {"Transform"});
    head->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    std::string error;
    ASSERT_NE(AddComponentByName(*head, "AudioListener", &error), nullptr) << error;
    AudioListener* ear = Ear(head);
    EXPECT_EQ(audio->GetActiveAudioListener(), ear);
    // The velocity starts at 9, so zeros read back were really written by the kit.
    FMOD_VECTOR pos{}, vel{9, 9, 9}, forward{}, up{};
    KitListener(pos, vel, forward, up);
    // No update has run yet: adding the component alone has placed the kit's listener.
    EXPECT_EQ(pos.x, 1.0f);
    EXPECT_EQ(pos.z, 3.0f);
    EXPECT_EQ(vel.x, 0.0f);
    EXPECT_EQ(vel.y, 0.0f);
    EXPECT_EQ(vel.z, 0.0f);
    EXPECT_EQ(forward.z, 1.0f) << "unrotated: forward (0, 0, 1)";
    EXPECT_EQ(up.y, 1.0f) << "unrotated: up (0, 1, 0)";
    EXPECT_EQ(ear->GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(1, 2, 3)).x, 0.0f);

    audio->Update();
    EXPECT_EQ(ear->GetUpdateMode(), AudioListener::kEveryFrame);
    // A quarter turn about y takes forward (0, 0, 1) to (1, 0, 0) and leaves up as it is.
    head->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), float(M_PI / 2)));
    audio->Update();
    KitListener(pos, vel, forward, up);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);

    ear->SetEnabled(false);
    EXPECT_EQ(audio->GetActiveAudioListener(), nullptr);
}

TEST_F(AudioListenerTest, UnderARigidbodyTheListenerMovesInFixedStepsOnly)
{
    Orvel::GameObject* body = CreateGameObject("Body", {"Transform", "Rigidbody"});
    Orvel::GameObject* head = CreateGameObject("Head", {"Transform"});
    // Parented before the listener is added, so the body is already above it when the update mode
    // is chosen.
    ASSERT_TRUE(head->GetTransform()->SetParentWithFlags(body->GetTransform(), 0));
    std::string error;
    ASSERT_NE(AddComponentByName(*head, "AudioListener", &error), nullptr) << error;
    AudioListener* ear = Ear(head);
    // Moved after the listener was added, so the kit still holds z = 0 until an update passes on
    // the 5.
    head->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    audio->Update();
    EXPECT_EQ(ear->GetUpdateMode(), AudioListener::kFixedStep);
    FMOD_VECTOR pos{}, vel{}, forward{}, up{};
    KitListener(pos, vel, forward, up);
    EXPECT_EQ(pos.z, 0.0f) << "a frame does not move it";
    audio->FixedUpdate();
    KitListener(pos, vel, forward, up);
    EXPECT_EQ(pos.z, 5.0f);
    EXPECT_EQ(ear->GetLastPosition().z, 5.0f);
}
} // namespace
