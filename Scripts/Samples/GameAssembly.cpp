#include "Scripts/Samples/GameAssembly.h"

#include "Scripts/Samples/FieldKinds.h"
#include "Scripts/Samples/Mover.h"
#include "Scripts/Samples/Quitter.h"
#include "Scripts/Samples/Signals.h"
#include "Scripts/Samples/Spawner.h"
#include "Scripts/Samples/Spinner.h"

void RegisterGameAssembly(calvex::AssemblyBuilder& a)
{
    a.Enum<Weather>("", "Weather");
    a.Class<Waypoint>("", "Waypoint", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<FieldKinds>("", "FieldKinds");
    a.Class<Mover>("", "Mover");
    a.Class<Quitter>("", "Quitter");
    a.Class<SignalRelay>("", "SignalRelay");
    a.Class<SignalReceiver>("", "SignalReceiver");
    a.Class<Spawner>("", "Spawner");
    a.Class<Spinner>("", "Spinner");
}

calvex::AssemblyEntry GetSampleGameAssemblyEntry()
{
    return calvex::AssemblyEntry{"Game.dll", &RegisterGameAssembly};
}
