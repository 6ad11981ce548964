#pragma once

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace Tour
{
// Walks the logging API in Start through real internal calls: each log type,
// the logger's filter, a boxed value's text, composite formats, an exception
// chain and an engine exception raised natively; the tour's last scene
// quits. With crash set it leaves, instead, an object whose finalizer raises
// past every handler.
class TourLogs : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourLogs, OrvelEngine::MonoBehaviour);

public:
    bool crash; // set in the scene

    void Start();
    void Update();
};

// Raises an exception with two inner ones from its finalizer.
class FailingFinalizer : public calvex::MObject
{
    CALVEX_CLASS(FailingFinalizer, calvex::MObject);
    void Finalize();
};
} // namespace Tour
