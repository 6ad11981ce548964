// "Assembly-CSharp.dll", the script library of the sample project (sample.toml): the two script
// classes its manifest lists, doing nothing but exist, and the run-on-load method it names.
#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace SampleProject
{
class Spinner : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Spinner, OrvelEngine::MonoBehaviour);

public:
    static void Boot() {}
};

void Spinner::Reflect(calvex::ClassBuilder<Spinner>& r)
{
    r.Method("Boot", &Spinner::Boot, calvex::MA::Public | calvex::MA::Static);
}

class Menu : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Menu, OrvelEngine::MonoBehaviour);
};

void Menu::Reflect(calvex::ClassBuilder<Menu>&)
{
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Spinner>("", "Spinner");
    a.Class<Menu>("Game.UI", "Menu");
}
} // namespace SampleProject

ORVEL_SCRIPT_ASSEMBLY("Assembly-CSharp.dll", &SampleProject::RegisterAssembly)
