/*
 * Registers LoaderTests.Derived, whose static Answer adds one to what Base returns: 42 + 1 = 43.
 * Reflect records Answer by name as public and static.
 */
#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Tests/Platform/Calvex/ScriptLibraries/LoaderBase.h"

namespace LoaderTests
{
class Derived : public Base
{
    CALVEX_CLASS(Derived, Base);

public:
    static int32_t Answer() { return BaseAnswer() + 1; }
};

void Derived::Reflect(calvex::ClassBuilder<Derived>& r)
{
    r.Method("Answer", &Derived::Answer, calvex::MA::Public | calvex::MA::Static);
}

void RegisterGame(calvex::AssemblyBuilder& a)
{
    a.Class<Derived>("LoaderTests", "Derived");
}
} // namespace LoaderTests

ORVEL_SCRIPT_ASSEMBLY("LoaderGame", &LoaderTests::RegisterGame)
