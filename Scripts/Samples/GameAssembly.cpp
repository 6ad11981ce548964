#include "Scripts/Samples/GameAssembly.h"

#include "Scripts/Samples/BundleLoader.h"
#include "Scripts/Samples/ColourInverter.h"
#include "Scripts/Samples/FieldKinds.h"
#include "Scripts/Samples/Mover.h"
#include "Scripts/Samples/PhysicsProbe.h"
#include "Scripts/Samples/PixelPainter.h"
#include "Scripts/Samples/PoseLogger.h"
#include "Scripts/Samples/Quitter.h"
#include "Scripts/Samples/ShapeDrawer.h"
#include "Scripts/Samples/Signals.h"
#include "Scripts/Samples/Spawner.h"
#include "Scripts/Samples/Spinner.h"
#include "Scripts/Samples/TextureSwapper.h"
#include "Scripts/Samples/Ticker.h"
#include "Scripts/Samples/TourApp.h"
#include "Scripts/Samples/TourDrawing.h"
#include "Scripts/Samples/TourMath.h"
#include "Scripts/Samples/TourObjects.h"

namespace
{
// Every sample script lives in its own namespace, so no other project's class of the same name is found.
constexpr const char* kNamespace = "Basics";
} // namespace

void RegisterGameAssembly(calvex::AssemblyBuilder& a)
{
    a.Enum<Weather>(kNamespace, "Weather");
    a.Class<Waypoint>(kNamespace, "Waypoint", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<BundleLoader>(kNamespace, "BundleLoader");
    a.Class<FieldKinds>(kNamespace, "FieldKinds");
    a.Class<Mover>(kNamespace, "Mover");
    a.Class<Quitter>(kNamespace, "Quitter");
    a.Class<SignalRelay>(kNamespace, "SignalRelay");
    a.Class<SignalReceiver>(kNamespace, "SignalReceiver");
    a.Class<Spawner>(kNamespace, "Spawner");
    a.Class<Spinner>(kNamespace, "Spinner");
    a.Class<Ticker>(kNamespace, "Ticker");
    a.Class<ShapeDrawer>("Shapes", "ShapeDrawer");
    a.Class<PixelPainter>("Pixels", "PixelPainter");
    a.Class<TextureSwapper>("Scene", "TextureSwapper");
    a.Class<ColourInverter>("Lit", "ColourInverter");
    a.Class<TourMath>("Tour", "TourMath");
    a.Class<TourApp>("Tour", "TourApp");
    a.Class<TourDrawing>("Tour", "TourDrawing");
    a.Class<PoseLogger>("Physics2D", "PoseLogger");
    a.Class<PhysicsProbe>("Physics", "PhysicsProbe");
    a.Class<TourMarker>("Tour", "TourMarker");
    a.Class<TourObjects>("Tour", "TourObjects");
}

calvex::AssemblyEntry GetSampleGameAssemblyEntry()
{
    return calvex::AssemblyEntry{"Game.dll", &RegisterGameAssembly};
}
