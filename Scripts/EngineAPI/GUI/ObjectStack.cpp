#include "Scripts/EngineAPI/GUI/ObjectStack.h"

namespace OrvelEngine
{
void ObjectStack::Reflect(calvex::ClassBuilder<ObjectStack>& r)
{
    r.Method(".ctor", &ObjectStack::Ctor);
}
} // namespace OrvelEngine
