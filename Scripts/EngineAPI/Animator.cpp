/*
 * Exposes the name hash to scripts and forwards it to the native engine through a slot found by
 * its full signature text; no hashing is done on this side.
 */
#include "Scripts/EngineAPI/Animator.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<int32_t(calvex::String*)> s_StringToHash{"OrvelEngine.Animator::StringToHash(System.String)"};
} // namespace

void Animator::Reflect(calvex::ClassBuilder<Animator>& r)
{
    r.Method(".ctor", &Animator::Ctor);
    r.Method("StringToHash", &Animator::StringToHash, Public | Static);
}

int32_t Animator::StringToHash(calvex::Ref<calvex::String> name)
{
    return s_StringToHash(name.Get());
}
} // namespace OrvelEngine
