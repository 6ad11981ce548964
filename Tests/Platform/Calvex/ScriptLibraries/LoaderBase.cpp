/*
 * Registers LoaderTests.Base as the one class of its assembly; Reflect adds no members, and
 * BaseAnswer returns 42.
 */
#include "Tests/Platform/Calvex/ScriptLibraries/LoaderBase.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace LoaderTests
{
int32_t Base::BaseAnswer()
{
    return 42;
}

void Base::Reflect(calvex::ClassBuilder<Base>&)
{
}

void RegisterBase(calvex::AssemblyBuilder& a)
{
    a.Class<Base>("LoaderTests", "Base");
}
} // namespace LoaderTests

ORVEL_SCRIPT_ASSEMBLY("LoaderBase.dll", &LoaderTests::RegisterBase)
