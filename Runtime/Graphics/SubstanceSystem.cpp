/*
 * Answers null to every caller, so the result needs a test before use.
 */
#include "Runtime/Graphics/SubstanceSystem.h"

SubstanceSystem* GetSubstanceSystem()
{
    return nullptr;
}
