/*
 * Connects the script-side gradient to the engine's: construction runs Init, and Init and Cleanup
 * each hand the object to an internal-call slot.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
InternalCall<void(calvex::MObject*)> s_Init{"OrvelEngine.Gradient::Init()"};
InternalCall<void(calvex::MObject*)> s_Cleanup{"OrvelEngine.Gradient::Cleanup()"};
} // namespace

void Gradient::Reflect(calvex::ClassBuilder<Gradient>& r)
{
    // The builder calls are chained, registering the constructor, the native pointer field and a
    // private Cleanup.
    r.Method(".ctor", &Gradient::Ctor)
        .Native(&Gradient::m_Ptr)
        .Method("Cleanup", &Gradient::Cleanup, calvex::MA::Private);
}

void Gradient::Ctor()
{
    Init();
}
void Gradient::Init()
{
    s_Init(this);
}
void Gradient::Cleanup()
{
    s_Cleanup(this);
}
} // namespace OrvelEngine
