#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Tests/Scripts/ScriptCoreTestAssembly.h"

// ScriptCoreTests.so, for the content builder in its own process: the tests' bundles list the
// assembly, which the test program has built in.
ORVEL_SCRIPT_ASSEMBLY("ScriptCoreTests.dll",
                      ScriptCoreTests::GetScriptCoreTestsAssemblyEntry().registerClasses)
