// LoaderTests.Heir derives from LoaderTests.Base of LoaderBase.so and calls nothing of it, so the
// linker records no need of LoaderBase.so: only its entry says that LoaderBase.so loads first.
#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Tests/Platform/Calvex/ScriptLibraries/LoaderBase.h"

#include <string>

namespace LoaderTests
{
class Heir : public Base
{
    CALVEX_CLASS(Heir, Base);

public:
    int32_t level = 0;
    // Logs "heir level N": it ran, with the level its scene stored.
    void Start();
};

void Heir::Reflect(calvex::ClassBuilder<Heir>& r)
{
    r.Field("level", &Heir::level, calvex::FA::Public);
    r.Method<&Heir::Start>("Start");
}

void Heir::Start()
{
    OrvelEngine::Debug::Log(
        calvex::Ref<calvex::MObject>(calvex::NewString("heir level " + std::to_string(level))));
}

void RegisterHeir(calvex::AssemblyBuilder& a)
{
    a.Class<Heir>("LoaderTests", "Heir");
}
} // namespace LoaderTests

ORVEL_SCRIPT_ASSEMBLY("LoaderHeir.dll", &LoaderTests::RegisterHeir)
