#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <set>

class Camera;

// The abstract component (class 133, "GUIElement") of the flat screen-space
// elements a GUI layer draws after its camera. While attached (enabled and
// active) an element is in the one global registry; attaching and detaching
// queue the change, which the next render applies. Main thread.
class GUIElement : public Behaviour
{
public:
    static constexpr int32_t kClassID = 133;

    GUIElement(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~GUIElement() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws over the camera's pixel rectangle.
    virtual void Draw(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels relative to the camera rectangle, y up.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Whether the point lies in the element's rectangle (left and bottom
    // edges in, right and top out); without a camera the whole screen is the
    // camera rectangle.
    bool HitTest(const Vector2f& screenPoint, const Camera* camera);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

// The registry: instance IDs in order, and the queued changes.
namespace GUIElementRegistry
{
void Create();
void Destroy();
// Applies queued changes in order and answers the set.
const std::set<int32_t>& ApplyPendingChanges();
// The set as it stands (queued changes not applied).
const std::set<int32_t>& GetElements();
} // namespace GUIElementRegistry

void RegisterClass_GUIElement();
