// LoaderTests.Heir derives from LoaderTests.Base of LoaderBase.so and calls nothing of it, so the
// linker records no need of LoaderBase.so: only its entry says that LoaderBase.so loads first.
#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Tests/Platform/Calvex/ScriptLibraries/LoaderBase.h"

namespace LoaderTests
{
class Heir : public Base
{
    CALVEX_CLASS(Heir, Base);

public:
    int32_t level = 0;
};

void Heir::Reflect(calvex::ClassBuilder<Heir>& r)
{
    r.Field("level", &Heir::level, calvex::FA::Public);
}

void RegisterHeir(calvex::AssemblyBuilder& a)
{
    a.Class<Heir>("LoaderTests", "Heir");
}
} // namespace LoaderTests

ORVEL_SCRIPT_ASSEMBLY("LoaderHeir.dll", &LoaderTests::RegisterHeir)
