#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Character/AccelerationFilter.h"
#include "Scripts/CharacterModel/Character/DragTargetPoint.h"
#include "Scripts/CharacterModel/Character/TouchTracker.h"
#include "Scripts/CharacterModel/Framework/Matrix44.h"
#include "Scripts/EngineAPI/Core/Transform.h"

// One character's touches and tilt. A screen touch is located on the plane
// of the character's mesh (quadS, quadT: 0..1 from the left and the top
// edge; view units 2 quadS - 1, 1 - 2 quadT, y up) and in canvas units
// through the owner's model matrix. It is located by the main camera's ray
// through the point, or, while the model manager's screen-space flag is on,
// by projecting the mesh's corners onto the screen; where either has no
// solution (the ray along the plane, corners in a line) the last position
// stays. The touch moves the face target; a touch that has not moved in both
// canvas coordinates ends as a tap; a move of more than 100 canvas units from
// the start is a flick, once per touch. UpdateAcceleration, once per frame,
// moves the face, gives the owner its drag and filtered tilt, and reports a
// shake sum above 1.5 once. The owner and placement are required.
namespace Puppet
{
class CharacterModel;

class ModelTouchController : public calvex::MObject
{
    CALVEX_CLASS(ModelTouchController, calvex::MObject);

public:
    using Vector3 = OrvelEngine::Vector3;
    static constexpr float kFlickDistance = 100.0f;

    calvex::Ref<CharacterModel> owner;
    // Canvas units to view units (-1..1 across the canvas's width).
    calvex::Ref<Matrix44> viewMatrix;
    calvex::Ref<AccelerationFilter> accelerationFilter;
    calvex::Ref<TouchTracker> tracker;
    calvex::Ref<DragTargetPoint> dragTarget;
    calvex::Ref<OrvelEngine::Transform> placement;
    bool moved;
    float startCanvasX;
    float startCanvasY;
    // -1 until SetCanvasSize.
    float canvasWidth;
    float canvasHeight;
    float quadS;
    float quadT;
    float canvasX;
    float canvasY;
    // Mesh-local corners of the plane, from the owner's mesh bounds.
    Vector3 cornerTopLeft;
    Vector3 cornerTopRight;
    Vector3 cornerBottomLeft;

    // Reads the owner's mesh bounds (CharacterModel::GetMeshBounds).
    void Ctor(const calvex::Ref<CharacterModel>& owner, const calvex::Ref<OrvelEngine::Transform>& placement);
    void CreateAccelerationFilter();
    void SetCanvasSize(float width, float height);

    // Screen points (pixels, y up, z the camera distance as the engine's pointer gives it).
    void TouchBegan(float x, float y, float z);
    void TouchMoved(float x, float y, float z);
    void TouchEnded(float x, float y, float z);
    // The device's raw acceleration, once per frame.
    void UpdateAcceleration(float x, float y, float z);

    // 2x / w - 1 and (2y + h) / w.
    float TransformViewX(float x) const;
    float TransformViewY(float y) const;

private:
    // Sets quadS, quadT, canvasX and canvasY from the screen point.
    void Locate(float x, float y, float z);
    void LocateByRay(float x, float y, float z);
    void LocateOnScreen(float x, float y);
    // The touch line of the template, while the touch log is on.
    void LogTouch(const char* composite, float x, float y) const;
};
} // namespace Puppet
