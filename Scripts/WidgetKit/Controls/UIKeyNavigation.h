#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

#include <cstdint>

namespace WidgetKit
{
// A stop of arrow-key and Tab navigation. When its object is selected and
// gets a key from the event camera, it selects the explicit neighbour of that
// direction when one is active, else (unless the constraint forbids that
// direction) the nearest other enabled stop whose screen centre lies within
// 45 degrees of the direction, the cross offset counting double; stops on
// objects whose button is unusable are skipped. Tab tries right, down, up,
// left (with shift: left, up, down, right). `list` holds exactly the enabled
// stops, in the order they were enabled.
class UIKeyNavigation : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIKeyNavigation, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using GameObject = OrvelEngine::GameObject;
    using Vector3 = OrvelEngine::Vector3;

    enum class Constraint : int32_t
    {
        None = 0,
        Vertical = 1,
        Horizontal = 2,
        Explicit = 3,
    };

    Constraint constraint;
    Ref<GameObject> onUp;
    Ref<GameObject> onDown;
    Ref<GameObject> onLeft;
    Ref<GameObject> onRight;
    Ref<GameObject> onClick;
    bool startsSelected;

    static Ref<BufferList<Ref<UIKeyNavigation>>> list;

    virtual void OnEnable();
    void OnDisable();
    void OnKey(int32_t key);
    void OnClick();

    Ref<GameObject> GetLeft();
    Ref<GameObject> GetRight();
    Ref<GameObject> GetUp();
    Ref<GameObject> GetDown();
    // The nearest stop in a local direction; horizontal doubles the vertical offset, else the horizontal one.
    Ref<GameObject> Get(Vector3 direction, bool horizontal);
    // The object's centre on the screen of the event camera of its layer (z 0), else in the world.
    static Vector3 GetCenter(const Ref<GameObject>& object);

    // Adds a stop to the object when it has none, going down to the object given; the text input's
    // legacy Tab target.
    static void AddDownStop(const Ref<GameObject>& object, const Ref<GameObject>& down);
};
} // namespace WidgetKit
