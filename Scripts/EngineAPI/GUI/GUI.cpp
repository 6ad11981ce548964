/*
 * Puts the script-side GUI calls on top of two engine internal calls and keeps the installed skin.
 * A label checks that a GUI pass runs, unwraps its style's native pointer and goes to the engine.
 * The skin is one static that all callers share: set_skin checks the pass and goes on to
 * SetSkinOrDefault, which stores the skin and makes it current. CallWindowDelegate joins these for
 * a window: it selects the window's layout cache, opens the window's group on layout events, runs
 * the script function under the window's skin, lays out and puts the earlier skin back.
 */
#include "Scripts/EngineAPI/GUI/GUI.h"

#include "Runtime/Mono/GUIStyleRecord.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUILayout.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"

#include <utility>

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(Rect*, MObject*, void*)> s_DoLabel{
    "OrvelEngine.GUI::INTERNAL_CALL_DoLabel(OrvelEngine.Rect&,OrvelEngine.GUIContent,System.IntPtr)"};
InternalCall<void(bool)> s_SetChanged{"OrvelEngine.GUI::set_changed(System.Boolean)"};
} // namespace

void GUI::Reflect(calvex::ClassBuilder<GUI>& r)
{
    r.StaticCtor(&GUI::StaticInit);
    r.Method(".ctor", &GUI::Ctor);
    r.Method("Label", &GUI::Label, Public | Static);
    r.Method("DoLabel", &GUI::DoLabel, Public | Static);
    r.Method("set_changed", &GUI::set_changed, Public | Static);
    r.Method("get_skin", &GUI::get_skin, Public | Static);
    r.Method("set_skin", &GUI::set_skin, Public | Static);
    r.Method("SetSkinOrDefault", &GUI::SetSkinOrDefault, Public | Static);
    r.Method("CallWindowDelegate", &GUI::CallWindowDelegate, Public | Static);
}

void GUI::StaticInit()
{
    s_ScrollStepSize = 10.0f;
    s_HotTextField = -1;
    s_Skin = nullptr;
}

void GUI::ReleaseSkins()
{
    s_Skin = nullptr;
    GUISkin::ReleaseStatics();
}

Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::CheckInsideGUI();
    calvex::EnsureInitialized<GUI>();
    return s_Skin;
}

void GUI::set_skin(Ref<GUISkin> skin)
{
    GUIUtility::CheckInsideGUI();
    SetSkinOrDefault(std::move(skin));
}

void GUI::SetSkinOrDefault(Ref<GUISkin> skin)
{
    // A destroyed skin can still be a non-null reference, so the test asks for the object's
    // existence and not just for null.
    if (!Object::Exists(Ref<Object>(skin.Get())))
        skin = GUIUtility::GetDefaultSkin();
    // StaticInit clears s_Skin, so it has to run before the store; run later, it would wipe the
    // skin just installed.
    calvex::EnsureInitialized<GUI>();
    s_Skin = skin;
    if (skin.IsNull())
        calvex::RaiseNullReference();
    skin->MakeCurrent();
}

void GUI::CallWindowDelegate(WindowFunction function, int32_t id, Ref<GUISkin> skin, int32_t forceRect,
                             float width, float height, Ref<GUIStyle> style)
{
    constexpr int32_t kLayoutEvent = 8;
    GUILayoutUtility::SelectCache(id, true);
    const Ref<GUISkin> saved = get_skin();
    const auto isLayout = []
    {
        const Ref<Event> current = Event::get_current();
        if (current.IsNull())
            calvex::RaiseNullReference();
        // The type is read again on each call, so the check after the script function sees the
        // event as that function left it.
        return current->get_type() == kLayoutEvent;
    };
    if (isLayout())
    {
        Ref<GUILayoutOptions> options;
        if (forceRect != 0)
        {
            options = GUILayoutOptions::New(2);
            options->Elements()[0] = GUILayout::Width(width);
            options->Elements()[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    set_skin(skin);
    if (function.IsEmpty())
        calvex::RaiseNullReference();
    function(id);
    if (isLayout())
        GUILayoutUtility::Layout();
    set_skin(saved);
}

void GUI::Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckInsideGUI();
    if (style.IsNull())
        calvex::RaiseNullReference();
    DoLabel(position, content, style->m_Ptr);
}

void GUI::DoLabel(Rect position, Ref<GUIContent> content, ::GUIStyle* style)
{
    // The engine gets the address of this call's own copy of the rectangle, which is gone once the
    // call returns.
    s_DoLabel(&position, content.Get(), style);
}

void GUI::set_changed(bool changed)
{
    s_SetChanged(changed);
}
} // namespace OrvelEngine
