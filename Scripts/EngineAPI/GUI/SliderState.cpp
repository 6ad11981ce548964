/*
 * Registers the constructor as the only reflected member of the class.
 */
#include "Scripts/EngineAPI/GUI/SliderState.h"

namespace OrvelEngine
{
void SliderState::Reflect(calvex::ClassBuilder<SliderState>& r)
{
    r.Method(".ctor", &SliderState::Ctor);
}
} // namespace OrvelEngine
