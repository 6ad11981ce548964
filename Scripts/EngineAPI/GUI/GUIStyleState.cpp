/*
 * Wraps a native style state record for scripts in one of two forms: standing alone, or pointing
 * into the record of a style. The parameterless constructor leaves setup to the native Init call,
 * and the finaliser pairs it with Cleanup. The two factories build the other form, then cache its
 * background texture. Whether m_SourceStyle is null decides which form the finaliser sees.
 */
#include "Scripts/EngineAPI/GUI/GUIStyleState.h"

#include "Runtime/Mono/GUIStyleRecord.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*)> s_Init{"OrvelEngine.GUIStyleState::Init()"};
InternalCall<void(MObject*)> s_Cleanup{"OrvelEngine.GUIStyleState::Cleanup()"};
InternalCall<MObject*(MObject*)> s_GetBackground{"OrvelEngine.GUIStyleState::GetBackgroundInternal()"};
InternalCall<MObject*(MObject*)> s_GetBackgroundWhileLoading{
    "OrvelEngine.GUIStyleState::GetBackgroundInternalFromDeserialization()"};
InternalCall<void(MObject*, Color*)> s_SetTextColor{
    "OrvelEngine.GUIStyleState::INTERNAL_set_textColor(OrvelEngine.Color&)"};

// The background as the cached field holds it: a texture, or null for anything else.
Ref<Texture2D> AsTexture(MObject* object)
{
    Ref<MObject> held(object);
    // The static_cast below checks nothing, so the class must be tested first.
    if (held.IsNull() || !calvex::IsInstanceOf(held.Get(), calvex::ClassOf<Texture2D>()))
        return nullptr;
    return Ref<Texture2D>(static_cast<Texture2D*>(held.Get()));
}
} // namespace

void GUIStyleState::Reflect(calvex::ClassBuilder<GUIStyleState>& r)
{
    using Owned = void (GUIStyleState::*)();
    using OverSource = void (GUIStyleState::*)(Ref<MObject>, ::GUIStyleState*);
    r.Native(&GUIStyleState::m_Ptr);
    r.Finalizer(&GUIStyleState::Finalize);
    // The casts choose between the two Ctor overloads, whose bare address would be ambiguous.
    r.Method(".ctor", static_cast<Owned>(&GUIStyleState::Ctor));
    r.Method(".ctor", static_cast<OverSource>(&GUIStyleState::Ctor));
    r.Field("m_SourceStyle", &GUIStyleState::m_SourceStyle, calvex::FA::Private);
    r.Field("m_Background", &GUIStyleState::m_Background, calvex::FA::Private);
    r.Method("FromStyle", &GUIStyleState::FromStyle, Public | Static);
    r.Method("FromStyleWhileLoading", &GUIStyleState::FromStyleWhileLoading, Public | Static);
    r.Method("set_textColor", &GUIStyleState::set_textColor);
}

void GUIStyleState::Ctor()
{
    Init();
}

void GUIStyleState::Ctor(Ref<MObject> sourceStyle, ::GUIStyleState* source)
{
    // This reference keeps the style, and so the record behind m_Ptr, alive. With a null style the
    // finaliser would run Cleanup on a borrowed pointer.
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void GUIStyleState::Finalize()
{
    // A state inside a style belongs to that style's record.
    if (m_SourceStyle.IsNull())
        Cleanup();
    m_Ptr = nullptr;
}

Ref<GUIStyleState> GUIStyleState::FromStyle(Ref<MObject> sourceStyle, ::GUIStyleState* source)
{
    Ref<GUIStyleState> state = calvex::New<GUIStyleState>(sourceStyle, source);
    // The getter receives the wrapper, so it must run after the constructor has set m_Ptr.
    state->m_Background = AsTexture(s_GetBackground(state.Get()));
    return state;
}

Ref<GUIStyleState> GUIStyleState::FromStyleWhileLoading(Ref<MObject> sourceStyle, ::GUIStyleState* source)
{
    Ref<GUIStyleState> state = calvex::New<GUIStyleState>(sourceStyle, source);
    // Uses the deserialisation lookup, because loading may run outside the main thread.
    state->m_Background = AsTexture(s_GetBackgroundWhileLoading(state.Get()));
    return state;
}

void GUIStyleState::set_textColor(Color color)
{
    // The address is that of the by-value parameter, valid only during this call.
    s_SetTextColor(this, &color);
}

void GUIStyleState::Init()
{
    s_Init(this);
}

void GUIStyleState::Cleanup()
{
    s_Cleanup(this);
}
} // namespace OrvelEngine
