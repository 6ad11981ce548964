/*
 * Returns the installed substance system, cast unchecked to the generation interface.
 */
#include "Runtime/Graphics/Textures/Procedural/SubstanceGenerationSystem.h"

SubstanceGenerationSystem* GetSubstanceGenerationSystem()
{
    return static_cast<SubstanceGenerationSystem*>(GetSubstanceSystem());
}
