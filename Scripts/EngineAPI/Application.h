#pragma once

#include "Platform/Calvex/Calvex.h"

namespace OrvelEngine
{
class Application : public calvex::MObject
{
    CALVEX_CLASS(Application, calvex::MObject);
    // The application quits once the current frame is done.
    static void Quit();
    // The frame presented next is stored as a PNG file at path, superSize
    // times the screen size for a factor of 2 or more.
    static void RequestScreenshot(calvex::Ref<calvex::String> path, int32_t superSize);
    // Called by the engine for each log entry; no script log callback exists yet.
    static void CallLogCallback() {}
    // How the application was distributed: 0 unknown (store builds), 1 a
    // profile listing no devices, 2 development, 3 ad hoc, 4 all devices.
    static int32_t get_installMode();
    // The bundle's "Data" folder, and the documents folder (made when missing;
    // empty when there is none or it cannot be made).
    static calvex::Ref<calvex::String> get_dataPath();
    static calvex::Ref<calvex::String> get_persistentDataPath();
};
} // namespace OrvelEngine
