#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"

namespace OrvelEngine
{
namespace
{
using calvex::MObject;

constexpr const char* kRectOffsetFormat = "RectOffset (l:{0} r:{1} t:{2} b:{3})";

InternalCall<void(MObject*)> s_Init{"OrvelEngine.RectOffset::Init()"};
InternalCall<void(MObject*)> s_Cleanup{"OrvelEngine.RectOffset::Cleanup()"};
InternalCall<int32_t(MObject*)> s_GetLeft{"OrvelEngine.RectOffset::get_left()"};
InternalCall<void(MObject*, int32_t)> s_SetLeft{"OrvelEngine.RectOffset::set_left(System.Int32)"};
InternalCall<int32_t(MObject*)> s_GetRight{"OrvelEngine.RectOffset::get_right()"};
InternalCall<void(MObject*, int32_t)> s_SetRight{"OrvelEngine.RectOffset::set_right(System.Int32)"};
InternalCall<int32_t(MObject*)> s_GetTop{"OrvelEngine.RectOffset::get_top()"};
InternalCall<void(MObject*, int32_t)> s_SetTop{"OrvelEngine.RectOffset::set_top(System.Int32)"};
InternalCall<int32_t(MObject*)> s_GetBottom{"OrvelEngine.RectOffset::get_bottom()"};
InternalCall<void(MObject*, int32_t)> s_SetBottom{"OrvelEngine.RectOffset::set_bottom(System.Int32)"};
InternalCall<int32_t(MObject*)> s_GetHorizontal{"OrvelEngine.RectOffset::get_horizontal()"};
InternalCall<int32_t(MObject*)> s_GetVertical{"OrvelEngine.RectOffset::get_vertical()"};
} // namespace

RectOffset::~RectOffset()
{
    // The source object owns a record this handle was made over.
    if (m_BorrowsRecord || !m_SourceStyle.IsNull())
        m_Ptr = nullptr;
}

void RectOffset::Reflect(calvex::ClassBuilder<RectOffset>& r)
{
    r.Method(".ctor", static_cast<void (RectOffset::*)()>(&RectOffset::Ctor))
        .Native(&RectOffset::m_Ptr)
        .Field("m_SourceStyle", &RectOffset::m_SourceStyle, calvex::FA::Private)
        .Field("m_BorrowsRecord", &RectOffset::m_BorrowsRecord, calvex::FA::Private)
        .Property("left", &RectOffset::get_left, &RectOffset::set_left)
        .Property("right", &RectOffset::get_right, &RectOffset::set_right)
        .Property("top", &RectOffset::get_top, &RectOffset::set_top)
        .Property("bottom", &RectOffset::get_bottom, &RectOffset::set_bottom)
        .Property("horizontal", &RectOffset::get_horizontal)
        .Property("vertical", &RectOffset::get_vertical);
}

void RectOffset::Ctor()
{
    Init();
}
void RectOffset::Ctor(calvex::Ref<MObject> sourceStyle, ::RectOffset* source)
{
    m_SourceStyle = sourceStyle;
    m_BorrowsRecord = true;
    m_Ptr = source;
}
int32_t RectOffset::get_left()
{
    return s_GetLeft(this);
}
void RectOffset::set_left(int32_t value)
{
    s_SetLeft(this, value);
}
int32_t RectOffset::get_right()
{
    return s_GetRight(this);
}
void RectOffset::set_right(int32_t value)
{
    s_SetRight(this, value);
}
int32_t RectOffset::get_top()
{
    return s_GetTop(this);
}
void RectOffset::set_top(int32_t value)
{
    s_SetTop(this, value);
}
int32_t RectOffset::get_bottom()
{
    return s_GetBottom(this);
}
void RectOffset::set_bottom(int32_t value)
{
    s_SetBottom(this, value);
}
int32_t RectOffset::get_horizontal()
{
    return s_GetHorizontal(this);
}
int32_t RectOffset::get_vertical()
{
    return s_GetVertical(this);
}
void RectOffset::Init()
{
    s_Init(this);
}
void RectOffset::Cleanup()
{
    s_Cleanup(this);
}
calvex::Ref<calvex::String> RectOffset::ToString()
{
    return ScriptString::Format(kRectOffsetFormat, {get_left(), get_right(), get_top(), get_bottom()});
}
} // namespace OrvelEngine
