/*
 * Looks shaders up by name for scripts: Find passes the string to the engine through an internal
 * call and casts the result unchecked, so that call must return a Shader.
 */
#include "Scripts/EngineAPI/Shader.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<calvex::MObject*(calvex::String*)> s_Find{"OrvelEngine.Shader::Find(System.String)"};
} // namespace

void Shader::Reflect(calvex::ClassBuilder<Shader>& r)
{
    r.Method("Find", &Shader::Find, Public | Static);
}

calvex::Ref<Shader> Shader::Find(calvex::Ref<calvex::String> name)
{
    return calvex::Ref<Shader>(static_cast<Shader*>(s_Find(name.Get())));
}
} // namespace OrvelEngine
