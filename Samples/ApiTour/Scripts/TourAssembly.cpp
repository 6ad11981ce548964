// The API tour's script assembly "Tour.dll": its classes, and the entry
// function the player and orvel-build find in Tour.so.
#include "TourLogs.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterTour(calvex::AssemblyBuilder& a)
{
    a.Class<Tour::TourLogs>("Tour", "TourLogs");
    a.Class<Tour::FailingFinalizer>("Tour", "FailingFinalizer");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("Tour.dll", &RegisterTour)
