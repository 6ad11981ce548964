/*
 * Registers the constructor of Motion, the base class of clips.
 */
#include "Scripts/EngineAPI/Animation/Motion.h"

namespace OrvelEngine
{
void Motion::Reflect(calvex::ClassBuilder<Motion>& r)
{
    r.Method(".ctor", &Motion::Ctor);
}
} // namespace OrvelEngine
