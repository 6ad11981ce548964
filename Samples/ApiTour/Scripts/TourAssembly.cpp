// The API tour's script assembly "Tour.dll": its classes, and the entry
// function the player and orvel-build find in Tour.so.
#include "TourEvents.h"
#include "TourInput.h"
#include "TourLoading.h"
#include "TourLogs.h"
#include "TourMath.h"
#include "TourObjects.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterTour(calvex::AssemblyBuilder& a)
{
    a.Class<Tour::TourLogs>("Tour", "TourLogs");
    a.Class<Tour::FailingFinalizer>("Tour", "FailingFinalizer");
    a.Class<Tour::TourMath>("Tour", "TourMath");
    a.Class<Tour::TourMarker>("Tour", "TourMarker");
    a.Class<Tour::TourObjects>("Tour", "TourObjects");
    a.Class<Tour::TourLoading>("Tour", "TourLoading");
    a.Class<Tour::TourSecondScene>("Tour", "TourSecondScene");
    a.Class<Tour::TourInput>("Tour", "TourInput");
    a.Class<Tour::TourPointer>("Tour", "TourPointer");
    a.Class<Tour::TourEventTarget>("Tour", "TourEventTarget");
    a.Class<Tour::TourEvents>("Tour", "TourEvents");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("Tour.dll", &RegisterTour)
