#pragma once

#include "Scripts/Analytics/AnalyticsSession.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace OrvelEngine::Analytics
{
// The hidden script on a persistent object that turns taps (or, in a web
// player or editor, mouse presses) and the engine's scene, pause and quit
// messages into the session's lifecycle calls. Without a listener it does
// nothing.
class AnalyticsLifecycleComponent : public MonoBehaviour
{
    CALVEX_CLASS(AnalyticsLifecycleComponent, MonoBehaviour);

public:
    // A new hidden object that survives scene loads, carrying the component for the listener.
    static calvex::Ref<AnalyticsLifecycleComponent> Create(calvex::Ref<IAnalyticsLifecycleListener> listener,
                                                           bool mouseInput);

    void Update();
    void OnLevelWasLoaded(int32_t level);
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    calvex::Ref<GameObject> m_Object;
    calvex::Ref<IAnalyticsLifecycleListener> m_Listener;
    bool m_MouseInput;
};
} // namespace OrvelEngine::Analytics
