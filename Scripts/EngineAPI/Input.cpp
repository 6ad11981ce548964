/*
 * Passes script input queries to engine functions, each reached through a slot that holds the
 * function's full signature string. No state is kept here, so each call asks the engine again.
 */
#include "Scripts/EngineAPI/Input.h"

#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Scripts/EngineAPI/InternalCallSlot.h"

#include <bit>

using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<float(String*)> s_GetAxis{"OrvelEngine.Input::GetAxis(System.String)"};
InternalCall<int32_t()> s_GetTouchCount{"OrvelEngine.Input::get_touchCount()"};
InternalCall<TouchRecord(int32_t)> s_GetTouch{"OrvelEngine.Input::GetTouch(System.Int32)"};
} // namespace

void Input::Reflect(calvex::ClassBuilder<Input>& r)
{
    r.Method("GetAxis", &Input::GetAxis, Public | Static);
    r.Method("get_touchCount", &Input::get_touchCount, Public | Static);
}

float Input::GetAxis(Ref<String> axisName)
{
    return s_GetAxis(axisName.Get());
}

int32_t Input::get_touchCount()
{
    return s_GetTouchCount();
}

Touch Input::GetTouch(int32_t index)
{
    // bit_cast compiles only while TouchRecord and Touch have equal size, so a field added to one
    // must be matched in the other.
    return std::bit_cast<Touch>(s_GetTouch(index));
}
} // namespace OrvelEngine
