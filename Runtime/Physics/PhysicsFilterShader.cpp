/*
 * Decides for a pair of shapes whether the kit drops it or handles it, and which contacts and
 * reports it gets, from the filter words and the manager's layer matrix.
 */
#include "Runtime/Physics/PhysicsFilterShader.h"

#include "Runtime/Physics/PhysicsManager.h"

uint32_t PhysicsFilterShader(uint32_t attributes0, pkit::FilterData data0, uint32_t attributes1,
                             pkit::FilterData data1, uint32_t& pairFlags)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool ignoreLayers =
        manager != nullptr &&
        manager->GetIgnoreLayerCollision(int32_t(data0.word0 & 0xFF), int32_t(data1.word0 & 0xFF));
    if (((data0.word2 | data1.word2) & kFilterCollisionsDisabled) != 0 || ignoreLayers ||
        PhysicsManager::IsCollisionIgnored(data0, data1))
        return pkit::kFilterSuppress;
    // Shifting by 8 drops the layer byte and leaves the report flags of both shapes.
    pairFlags = ((data0.word0 | data1.word0) >> 8) & 0xFFFF;
    if (((attributes0 | attributes1) & pkit::kFilterObjectTrigger) != 0)
        pairFlags |= pkit::kPairTouchFound | pkit::kPairTouchLost;
    else
        pairFlags |= pkit::kPairSolveContact | pkit::kPairDetectDiscrete;
    // Shifting by 2 lines the continuous bits up with the static and dynamic bits: 6 (dynamic,
    // continuous) becomes 1, which meets a static shape's 1.
    if ((((data0.word2 >> 2) & data1.word2) | ((data1.word2 >> 2) & data0.word2)) & 0x3FF3)
        pairFlags |= pkit::kPairSolveContact | pkit::kPairDetectCCD;
    return pkit::kFilterDefault;
}
