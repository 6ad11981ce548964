#pragma once

#include "Platform/Calvex/Calvex.h"

namespace OrvelEngine
{
class Application : public calvex::MObject
{
    CALVEX_CLASS(Application, calvex::MObject);
    // The application quits once the current frame is done.
    static void Quit();
    // Called by the engine for each log entry; no script log callback exists yet.
    static void CallLogCallback() {}
};
} // namespace OrvelEngine
