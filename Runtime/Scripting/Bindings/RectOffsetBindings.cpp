/*
 * Gives scripts access to the four integer sides of a native RectOffset record that is reached
 * through the script object's handle. Init attaches the record and Cleanup frees it, so the
 * accessors are only usable between the two. They look the record up again on each call and keep
 * no pointer to it.
 */
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/HandleRecords.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The side is a template argument because a binding needs a plain function address: each field
// gets its own instantiation, with no selector passed at run time.
template <int32_t RectOffset::*Side> int32_t GetSide(ScriptingObjectPtr self)
{
    return GetHandleOrThrow<RectOffset>(self)->*Side;
}
template <int32_t RectOffset::*Side> void SetSide(ScriptingObjectPtr self, int32_t value)
{
    GetHandleOrThrow<RectOffset>(self)->*Side = value;
}

// Adds as unsigned because signed overflow is undefined in C++. Sums wrap instead: 2147483647 + 1
// gives -2147483648, while 3 + 4 is still 7.
int32_t WrappingSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t GetHorizontal(ScriptingObjectPtr self)
{
    const RectOffset* offset = GetHandleOrThrow<RectOffset>(self);
    return WrappingSum(offset->m_Left, offset->m_Right);
}
int32_t GetVertical(ScriptingObjectPtr self)
{
    const RectOffset* offset = GetHandleOrThrow<RectOffset>(self);
    return WrappingSum(offset->m_Top, offset->m_Bottom);
}

// Pairs with Cleanup, which must name the same record type; an object that is never cleaned up
// keeps its record allocated.
void Init(ScriptingObjectPtr self)
{
    NewHandleRecord<RectOffset>(self);
}
void Cleanup(ScriptingObjectPtr self)
{
    FreeHandleRecord<RectOffset>(self);
}
} // namespace

void RegisterRectOffsetBindings()
{
    RegisterBinding("OrvelEngine.RectOffset::Init", &Init);
    RegisterBinding("OrvelEngine.RectOffset::Cleanup", &Cleanup);
    RegisterBinding("OrvelEngine.RectOffset::get_left", &GetSide<&RectOffset::m_Left>);
    RegisterBinding("OrvelEngine.RectOffset::set_left", &SetSide<&RectOffset::m_Left>);
    RegisterBinding("OrvelEngine.RectOffset::get_right", &GetSide<&RectOffset::m_Right>);
    RegisterBinding("OrvelEngine.RectOffset::set_right", &SetSide<&RectOffset::m_Right>);
    RegisterBinding("OrvelEngine.RectOffset::get_top", &GetSide<&RectOffset::m_Top>);
    RegisterBinding("OrvelEngine.RectOffset::set_top", &SetSide<&RectOffset::m_Top>);
    RegisterBinding("OrvelEngine.RectOffset::get_bottom", &GetSide<&RectOffset::m_Bottom>);
    RegisterBinding("OrvelEngine.RectOffset::set_bottom", &SetSide<&RectOffset::m_Bottom>);
    RegisterBinding("OrvelEngine.RectOffset::get_horizontal", &GetHorizontal);
    RegisterBinding("OrvelEngine.RectOffset::get_vertical", &GetVertical);
}
