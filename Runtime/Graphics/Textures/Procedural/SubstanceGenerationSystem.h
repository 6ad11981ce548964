#pragma once

#include "Runtime/Loading/SubstanceSystem.h"

#include <cstdint>

class ProceduralMaterial;
struct SubstanceInput;

// The procedural generation system as procedural materials see it: the
// requests they make on the main thread. The installed system (null in the
// player, which never creates one) does the linking and computation.
class SubstanceGenerationSystem : public SubstanceSystem
{
public:
    // reuse: a regeneration of an already linked graph that may share it.
    virtual void QueueGeneration(ProceduralMaterial& material, bool reuse) = 0;
    virtual void QueueLink(ProceduralMaterial& material) = 0;
    virtual void RegisterAnimated(ProceduralMaterial& material) = 0;
    virtual void RemoveMaterialFromLinkedHandle(ProceduralMaterial& material) = 0;
};

// The installed system, or null.
SubstanceGenerationSystem* GetSubstanceGenerationSystem();
