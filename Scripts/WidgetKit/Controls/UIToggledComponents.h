#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Makes lists of script components follow the toggle on its object: while
// enabled, each change enables the activate list when the toggle is on and
// the deactivate list when it is off, and disables the other. It registers
// itself with the toggle at Awake, so the object must carry a UIToggle.
class UIToggledComponents : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIToggledComponents, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using ComponentList = calvex::List<Ref<OrvelEngine::MonoBehaviour>>;

    Ref<ComponentList> activate;
    Ref<ComponentList> deactivate;
    // The older single target, moved into a list at Awake.
    Ref<OrvelEngine::MonoBehaviour> target;
    bool inverse;

    void Ctor();
    void Awake();
    // The toggle's change callback: reads the state from UIToggle::current.
    void Toggle();
};
} // namespace WidgetKit
