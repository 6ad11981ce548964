#pragma once

#include "Scripts/EngineUI/EventSystem/RaycasterBase.h"

// Raycasters of scene colliders, on an object with a camera (else the main camera is used): the pointer's
// ray through the camera, as long as the camera's clip range, on the layers of both the camera's culling
// mask and `eventMask`. PhysicsRaycaster appends 3D hits nearest first; Physics2DRaycaster 2D hits in the
// order the world reports them, at z 0, their distance the camera's to the hit's body.
namespace OrvelEngine::UI
{
class PhysicsRaycaster : public RaycasterBase
{
    CALVEX_CLASS(PhysicsRaycaster, RaycasterBase);

public:
    static constexpr int32_t kNoCameraDepth = 0xFFFFFF;

    void Ctor();

    calvex::Ref<Camera> get_eventCamera() override;
    // The camera's depth as an int, saturated (NaN gives 0); kNoCameraDepth without a camera.
    virtual int32_t get_depth();
    int32_t get_effectiveMask();
    int32_t get_eventMask() { return m_EventMask; }
    void set_eventMask(int32_t value) { m_EventMask = value; }
    void Raycast(calvex::Ref<PointerEventRecord> record, calvex::Ref<Results> results) override;

    calvex::Ref<Camera> m_EventCamera;
    int32_t m_EventMask;

protected:
    // The pointer's ray and its length; false when there is no camera or the clip range casts nothing
    // (far at or before near, or not finite).
    bool PointerRay(const calvex::Ref<PointerEventRecord>& record, Ray& ray, float& length);
};

class Physics2DRaycaster : public PhysicsRaycaster
{
    CALVEX_CLASS(Physics2DRaycaster, PhysicsRaycaster);

public:
    void Ctor();
    void Raycast(calvex::Ref<PointerEventRecord> record, calvex::Ref<Results> results) override;
};
} // namespace OrvelEngine::UI
