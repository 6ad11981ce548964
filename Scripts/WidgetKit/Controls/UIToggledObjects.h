#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Makes lists of objects follow the toggle on its object: while enabled,
// each change activates the activate list when the toggle is on and the
// deactivate list when it is off, and deactivates the other, through the
// kit's activation (which builds the panels of the widgets it wakes). It
// registers itself with the toggle at Awake, so the object must carry a UIToggle.
class UIToggledObjects : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIToggledObjects, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using ObjectList = calvex::List<Ref<OrvelEngine::GameObject>>;

    Ref<ObjectList> activate;
    Ref<ObjectList> deactivate;
    // The older single target, moved into a list at Awake.
    Ref<OrvelEngine::GameObject> target;
    bool inverse;

    void Ctor();
    void Awake();
    // The toggle's change callback: reads the state from UIToggle::current.
    void Toggle();
    // Activates or deactivates one object; nothing for none.
    static void Set(const Ref<OrvelEngine::GameObject>& object, bool state);
};
} // namespace WidgetKit
