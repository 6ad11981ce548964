#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

// The ear of the kit in the scene (class 81). While enabled and active it is
// in the audio manager's listener list and gives the kit its position,
// velocity and orientation (kit listener 0) every frame, or in fixed steps
// only when it or an ancestor carries a rigid body (decided on the first
// update, never revised). Its first velocity after enabling is zero. Sources
// read its world-to-local matrix. Filter units on its game object move into
// "FX_IgnoreVol" (ApplyFilters). Stored as its Behaviour part. Main thread.
class AudioListener : public AudioBehaviour
{
public:
    static constexpr int32_t kClassID = 81;
    enum UpdateMode
    {
        kUndecided = 0,
        kFixedStep = 1,
        kEveryFrame = 2,
    };

    AudioListener(int32_t label, CreationMode mode) : AudioBehaviour(label, mode) {}
    ~AudioListener() override;

    int32_t GetClassID() const override { return kClassID; }
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Moves the filter units of the game object to the head of "FX_IgnoreVol", in component order.
    void ApplyFilters();
    // Releases the units of the built-in filter components.
    void ReleaseFilters();
    void DoUpdate();

    UpdateMode GetUpdateMode() const { return m_UpdateMode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        AudioBehaviour::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void DecideUpdateMode();

    Vector3f m_LastPosition{0, 0, 0};
    UpdateMode m_UpdateMode = kUndecided;
    Matrix4x4f m_WorldToLocal = Matrix4x4f().SetIdentity();
};

void RegisterClass_AudioListener();
// Re-applies the filters when a component is added to the listener's game object.
void InitializeAudioListenerClass();
