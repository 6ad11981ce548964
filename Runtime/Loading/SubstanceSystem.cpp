/*
 * Holds one process-wide pointer; installing a system replaces the previous one without deleting
 * it.
 */
#include "Runtime/Loading/SubstanceSystem.h"

namespace
{
SubstanceSystem* s_System = nullptr;
}

SubstanceSystem* GetSubstanceSystem()
{
    return s_System;
}

void SetSubstanceSystem(SubstanceSystem* system)
{
    s_System = system;
}
