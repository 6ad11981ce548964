/*
 * Turns screen touches and device acceleration into calls on one character model: taps, flicks,
 * shakes, drag and tilt. Each touch phase first runs Locate, which writes the position on the mesh
 * plane and in canvas units into fields that the rest of the phase reads. The tracker measures how
 * far the touch has gone, and the drag target holds the point the face should turn to until
 * UpdateAcceleration passes it to the owner. SetCanvasSize has to run before touches move, and
 * CreateAccelerationFilter before the first UpdateAcceleration.
 */
#include "Scripts/CharacterModel/Character/ModelTouchController.h"

#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace Puppet
{
namespace
{
using OrvelEngine::Vector3;

// Double-precision vector for the ray solution, whose determinants subtract products of similar
// size and would lose more digits in float.
struct Point
{
    double x, y, z;
};

Point Of(Vector3 v)
{
    return {v.x, v.y, v.z};
}

Point Minus(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Point Cross(Point a, Point b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// With Cross this gives the 3x3 determinant of three vectors as Dot(a, Cross(b, c)), which is how
// LocateByRay uses the pair.
double Dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

calvex::Ref<calvex::MObject> Boxed(float value)
{
    return calvex::Boxed<float>::New(value);
}
} // namespace

void ModelTouchController::Reflect(calvex::ClassBuilder<ModelTouchController>& r)
{
    using calvex::FA::Private;
    r.Field("owner", &ModelTouchController::owner, Private);
    r.Field("viewMatrix", &ModelTouchController::viewMatrix, Private);
    r.Field("accelerationFilter", &ModelTouchController::accelerationFilter, Private);
    r.Field("tracker", &ModelTouchController::tracker, Private);
    r.Field("dragTarget", &ModelTouchController::dragTarget, Private);
    r.Field("placement", &ModelTouchController::placement, Private);
    r.Field("moved", &ModelTouchController::moved, Private);
    r.Field("startCanvasX", &ModelTouchController::startCanvasX, Private);
    r.Field("startCanvasY", &ModelTouchController::startCanvasY, Private);
    r.Field("canvasWidth", &ModelTouchController::canvasWidth, Private);
    r.Field("canvasHeight", &ModelTouchController::canvasHeight, Private);
    r.Field("quadS", &ModelTouchController::quadS, Private);
    r.Field("quadT", &ModelTouchController::quadT, Private);
    r.Field("canvasX", &ModelTouchController::canvasX, Private);
    r.Field("canvasY", &ModelTouchController::canvasY, Private);
    r.Field("cornerTopLeft", &ModelTouchController::cornerTopLeft, Private);
    r.Field("cornerTopRight", &ModelTouchController::cornerTopRight, Private);
    r.Field("cornerBottomLeft", &ModelTouchController::cornerBottomLeft, Private);
    r.Method(".ctor", &ModelTouchController::Ctor);
    r.Method("CreateAccelerationFilter", &ModelTouchController::CreateAccelerationFilter);
    r.Method("SetCanvasSize", &ModelTouchController::SetCanvasSize);
    r.Method("TouchBegan", &ModelTouchController::TouchBegan);
    r.Method("TouchMoved", &ModelTouchController::TouchMoved);
    r.Method("TouchEnded", &ModelTouchController::TouchEnded);
    r.Method("UpdateAcceleration", &ModelTouchController::UpdateAcceleration);
    r.Method("TransformViewX", &ModelTouchController::TransformViewX);
    r.Method("TransformViewY", &ModelTouchController::TransformViewY);
}

// Reads the mesh bounds at once, so the owner must have them by now; later changes of the mesh do
// not reach the corners.
void ModelTouchController::Ctor(const calvex::Ref<CharacterModel>& owner_,
                                const calvex::Ref<OrvelEngine::Transform>& placement_)
{
    canvasWidth = -1.0f;
    canvasHeight = -1.0f;
    owner = owner_;
    placement = placement_;
    viewMatrix = calvex::New<Matrix44>();
    tracker = calvex::New<TouchTracker>();
    dragTarget = calvex::New<DragTargetPoint>();
    const Vector3 size = owner->GetMeshBounds().get_size();
    const float halfWidth = size.x / 2.0f, halfDepth = size.z / 2.0f;
    // The plane is y = 0 around the mesh's own origin; only the size of the bounds counts, not
    // their centre. A size of 4 by 6 gives (-2, 0, 3), (2, 0, 3) and (-2, 0, -3). The fourth
    // corner is not needed, as two edges from the top left span the plane.
    cornerTopLeft = Vector3{-halfWidth, 0.0f, halfDepth};
    cornerTopRight = Vector3{halfWidth, 0.0f, halfDepth};
    cornerBottomLeft = Vector3{-halfWidth, 0.0f, -halfDepth};
}

// Separate from Ctor, which leaves the filter unset; UpdateAcceleration uses it unchecked.
void ModelTouchController::CreateAccelerationFilter()
{
    accelerationFilter = calvex::New<AccelerationFilter>();
}

void ModelTouchController::SetCanvasSize(float width, float height)
{
    // Starting from identity keeps a second call from building on the first one's translation and
    // scale.
    viewMatrix->Identity();
    viewMatrix->MultTranslate(-width / 2.0f, height / 2.0f);
    // Both axes are scaled by the width, so the aspect ratio is kept and y runs to height / width
    // instead of 1. For a canvas of 1000 by 1200, x 750 becomes 0.5 and the top edge, y 0, becomes
    // 1.2. The width must not be 0.
    viewMatrix->MultScale(2.0f / width, 2.0f / width);
    canvasWidth = width;
    canvasHeight = height;
}

float ModelTouchController::TransformViewX(float x) const
{
    return viewMatrix->TransformX(x);
}

// Takes y already negated, as the tracker keeps it: on a canvas 1200 high the middle is -600 and
// gives 0.
float ModelTouchController::TransformViewY(float y) const
{
    return viewMatrix->TransformY(y);
}

// Solves P0 + s U + t V = O + k D whole (Cramer's rule), so that a ray along
// an axis, as an orthographic camera's are, finds its point too; only a ray
// along the plane (det 0) has none.
void ModelTouchController::LocateByRay(float x, float y, float z)
{
    const OrvelEngine::Ray ray = OrvelEngine::Camera::get_main()->ScreenPointToRay(Vector3{x, y, z});
    const Point p0 = Of(placement->TransformPoint(cornerTopLeft));
    const Point u = Minus(Of(placement->TransformPoint(cornerTopRight)), p0);
    const Point v = Minus(Of(placement->TransformPoint(cornerBottomLeft)), p0);
    const Point d = Of(ray.direction);
    const Point w = Minus(Of(ray.origin), p0);
    // Example: p0 (-2, 0, 2), u (4, 0, 0), v (0, 0, -4) and a ray straight down from (1, 5, 1)
    // give det -16, quadS -12 / -16 = 0.75 and quadT -4 / -16 = 0.25. A hit outside the mesh is
    // not clamped and gives values below 0 or above 1.
    const double det = Dot(u, Cross(v, d));
    if (det == 0.0)
        return;
    quadS = static_cast<float>(Dot(w, Cross(v, d)) / det);
    quadT = static_cast<float>(Dot(u, Cross(w, d)) / det);
}

// Solves the point as s0 + s h + t m in two dimensions, with h the top edge and m the left edge on
// screen, which treats the projected mesh as a parallelogram. With corners (100, 500), (300, 500)
// and (100, 100), the point (150, 400) gives det 80000, quadT 20000 / 80000 = 0.25 and quadS 50 /
// 200 = 0.25.
void ModelTouchController::LocateOnScreen(float x, float y)
{
    const calvex::Ref<OrvelEngine::Camera> camera = OrvelEngine::Camera::get_main();
    const Vector3 s0 = camera->WorldToScreenPoint(placement->TransformPoint(cornerTopLeft));
    const Vector3 s1 = camera->WorldToScreenPoint(placement->TransformPoint(cornerTopRight));
    const Vector3 s2 = camera->WorldToScreenPoint(placement->TransformPoint(cornerBottomLeft));
    const float hx = s1.x - s0.x, hy = s1.y - s0.y;
    const float mx = s2.x - s0.x, my = s2.y - s0.y;
    const float det = hy * mx - hx * my;
    // Guards both divisions below: quadT divides by det, and quadS comes from the x equation
    // alone, which divides by hx.
    if (hx == 0.0f || det == 0.0f)
        return;
    quadT = ((x - s0.x) * hy - (y - s0.y) * hx) / det;
    quadS = (x - s0.x - mx * quadT) / hx;
}

void ModelTouchController::Locate(float x, float y, float z)
{
    if (ModelManager::GetInstance()->IsScreenSpaceTouch())
        LocateOnScreen(x, y);
    else
        LocateByRay(x, y, z);
    // A model the runtime rejected has no matrix: its canvas point stays.
    const calvex::Ref<ModelMatrix> matrix = owner->GetModelMatrix();
    // quadS and quadT are already updated at this point, so taps and flicks still report the new
    // position.
    if (matrix.IsNull())
        return;
    // Quad to view units first, then back through the model matrix to canvas units: quadS 0.75 is
    // view x 0.5, and quadT 0.25 is view y 0.5 because y turns upwards.
    canvasX = matrix->InvertTransformX(2.0f * quadS - 1.0f);
    canvasY = matrix->InvertTransformY(1.0f - 2.0f * quadT);
}

// Called after Locate, so that the canvas point logged belongs to the screen point beside it.
void ModelTouchController::LogTouch(const char* composite, float x, float y) const
{
    if (ModelDebugFlags::TouchLogEnabled)
        PuppetLog::Log(composite, {Boxed(x), Boxed(y), Boxed(canvasX), Boxed(canvasY)});
}

void ModelTouchController::TouchBegan(float x, float y, float z)
{
    Locate(x, y, z);
    LogTouch(kTouchBeganTemplate, x, y);
    tracker->TouchBegan(canvasX, canvasY);
    // The start point is what TouchMoved compares with. The moved flag is not cleared here but in
    // TouchEnded, so a touch needs its end before the next one begins.
    startCanvasX = canvasX;
    startCanvasY = canvasY;
}

void ModelTouchController::TouchMoved(float x, float y, float z)
{
    Locate(x, y, z);
    LogTouch(kTouchMovedTemplate, x, y);
    tracker->TouchesMoved(canvasX, canvasY);
    // The tracker has to be updated first, since its y is the negated one that TransformViewY
    // needs; canvasY itself would have the wrong sign.
    dragTarget->SetPoint(TransformViewX(canvasX), TransformViewY(tracker->GetY()));
    // The distance runs from the touch's start to its last point, so a slow drag also counts once
    // it passes the limit. DisableFlick then stops further reports until the tracker's next
    // TouchBegan.
    if (tracker->IsSingleTouch() && tracker->IsFlickAvailable() &&
        tracker->GetFlickDistance() > kFlickDistance)
    {
        owner->OnFlick(2.0f * quadS - 1.0f, 1.0f - 2.0f * quadT);
        tracker->DisableFlick();
    }
    // A drag along one canvas axis still ends as a tap.
    if (canvasX != startCanvasX && canvasY != startCanvasY)
        moved = true;
}

void ModelTouchController::TouchEnded(float x, float y, float z)
{
    if (ModelDebugFlags::TouchLogEnabled)
        PuppetLog::Log(kTouchEndedLine);
    Locate(x, y, z);
    // Drags and taps alike send the face target back to the centre when the touch ends.
    dragTarget->SetPoint(0.0f, 0.0f);
    // Cleared on the way out, so that the next touch can be a tap again.
    if (moved)
    {
        moved = false;
        return;
    }
    owner->OnTap(2.0f * quadS - 1.0f, 1.0f - 2.0f * quadT);
}

// The drag target is updated before it is read, so the owner gets this frame's value. The filter's
// input and its shake sum are static, hence shared by the controllers, while the filtered x, y and
// z are read from this controller's own filter.
void ModelTouchController::UpdateAcceleration(float x, float y, float z)
{
    dragTarget->Update();
    owner->SetDrag(dragTarget->GetX(), dragTarget->GetY());
    AccelerationFilter::SetAcceleration(x, y, z);
    accelerationFilter->Update();
    if (AccelerationFilter::GetShake() > AccelerationFilter::kShakeThreshold)
    {
        if (ModelDebugFlags::LogEnabled)
            PuppetLog::Log(kShakeDetectedTemplate, {Boxed(AccelerationFilter::GetShake())});
        owner->OnShake();
        // Without the reset the sum would still be above the threshold and the same shake could be
        // reported again. It comes after the log line, which reads the sum.
        AccelerationFilter::ResetShake();
    }
    owner->SetAcceleration(accelerationFilter->GetX(), accelerationFilter->GetY(),
                           accelerationFilter->GetZ());
}
} // namespace Puppet
