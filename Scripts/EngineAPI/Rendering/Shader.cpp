/*
 * Forwards shader lookup by name and the mapping of property names to integer IDs to the engine.
 * Both members are static, so their slots receive just the string pointer and no object, and
 * Reflect registers them with the Static flag to match.
 */
#include "Scripts/EngineAPI/Rendering/Shader.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<calvex::MObject*(calvex::String*)> s_Find{"OrvelEngine.Shader::Find(System.String)"};
InternalCall<int32_t(calvex::String*)> s_PropertyToID{"OrvelEngine.Shader::PropertyToID(System.String)"};
} // namespace

void Shader::Reflect(calvex::ClassBuilder<Shader>& r)
{
    r.Method("Find", &Shader::Find, Public | Static);
    r.Method("PropertyToID", &Shader::PropertyToID, Public | Static);
}

calvex::Ref<Shader> Shader::Find(calvex::Ref<calvex::String> name)
{
    // A failed lookup comes back as a null pointer, which the cast keeps, so callers must test the
    // Ref before use.
    return calvex::Ref<Shader>(static_cast<Shader*>(s_Find(name.Get())));
}

int32_t Shader::PropertyToID(calvex::Ref<calvex::String> name)
{
    return s_PropertyToID(name.Get());
}
} // namespace OrvelEngine
