/*
 * Hands out the one shared set of flags, built on first use.
 */
#include "Classes/ShellState.h"

ShellState& GetShellState()
{
    static ShellState s_State;
    return s_State;
}
