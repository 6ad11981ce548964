/*
 * Holds the process's one engine call table, filled on first use and replaceable as a whole.
 */
#include "Classes/ShellEngine.h"

namespace
{
ShellEngine& Table()
{
    static ShellEngine s_Engine = EngineEntryPointsTable();
    return s_Engine;
}
} // namespace

const ShellEngine& GetShellEngine()
{
    return Table();
}

void SetShellEngine(const ShellEngine& engine)
{
    Table() = engine;
}
