#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

struct GUIStyleState;

// One state of a GUI style (background texture and text colour) as scripts see it: a handle over a native
// state record. A state made by its constructor owns its record and frees it in the finaliser; one made over
// a style's record (FromStyle) points into that style, keeps the style alive and frees nothing. The
// background is read once, when the wrapper is made. Calls on a handle without a record raise
// NullReferenceException "GetRef". Main thread only, apart from FromStyleWhileLoading.
namespace OrvelEngine
{
class Texture2D;

class GUIStyleState : public calvex::MObject
{
    CALVEX_CLASS(GUIStyleState, calvex::MObject);

public:
    // An owned record: no background, text colour (0, 0, 0, 1).
    void Ctor();
    // Over another object's record; nothing is allocated.
    void Ctor(calvex::Ref<calvex::MObject> sourceStyle, ::GUIStyleState* source);
    void Finalize();

    // Over a style's state, the background loaded when needed.
    static calvex::Ref<GUIStyleState> FromStyle(calvex::Ref<calvex::MObject> sourceStyle,
                                                ::GUIStyleState* source);
    // The same while objects are being loaded: the background only when it is already in memory.
    static calvex::Ref<GUIStyleState> FromStyleWhileLoading(calvex::Ref<calvex::MObject> sourceStyle,
                                                            ::GUIStyleState* source);

    void set_textColor(Color color);

    ::GUIStyleState* m_Ptr;
    calvex::Ref<calvex::MObject> m_SourceStyle;
    calvex::Ref<Texture2D> m_Background;

private:
    void Init();
    void Cleanup();
};
} // namespace OrvelEngine
