#include "Scripts/EngineAPI/GUI/GUIUtility.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/GUISkin.h"

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<float()> s_GetPixelsPerPoint{"OrvelEngine.GUIUtility::Internal_GetPixelsPerPoint()"};
InternalCall<int32_t()> s_GetHotControl{"OrvelEngine.GUIUtility::Internal_GetHotControl()"};
InternalCall<int32_t()> s_GetKeyboardControl{"OrvelEngine.GUIUtility::get_keyboardControl()"};
InternalCall<calvex::String*()> s_GetCopyBuffer{"OrvelEngine.GUIUtility::get_systemCopyBuffer()"};
InternalCall<void(calvex::String*)> s_SetCopyBuffer{
    "OrvelEngine.GUIUtility::set_systemCopyBuffer(System.String)"};
InternalCall<void()> s_ExitGUI{"OrvelEngine.GUIUtility::Internal_ExitGUI()"};
InternalCall<int32_t()> s_GetGUIDepth{"OrvelEngine.GUIUtility::Internal_GetGUIDepth()"};
InternalCall<calvex::MObject*(int32_t)> s_GetDefaultSkin{
    "OrvelEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)"};
constexpr int32_t kLayoutEvent = 8;

constexpr const char* kOutsideGUIMessage = "GUI calls are only allowed inside OnGUI.";

bool IsExitMarker(const Ref<calvex::Exception>& exception)
{
    return !exception.IsNull() && exception->GetClass() == calvex::ClassOf<ExitGUIException>();
}
} // namespace

void ExitGUIException::Reflect(calvex::ClassBuilder<ExitGUIException>& r)
{
    r.Method(".ctor", &ExitGUIException::Ctor);
}

void ExitGUIException::Ctor()
{
}

void GUIUtility::Reflect(calvex::ClassBuilder<GUIUtility>& r)
{
    r.StaticCtor(&GUIUtility::StaticInit);
    r.Method("CheckInsideGUI", &GUIUtility::CheckInsideGUI, Public | Static);
    r.Method("get_pixelsPerPoint", &GUIUtility::get_pixelsPerPoint, Public | Static);
    r.Method("get_hotControl", &GUIUtility::get_hotControl, Public | Static);
    r.Method("get_keyboardControl", &GUIUtility::get_keyboardControl, Public | Static);
    r.Method("get_systemCopyBuffer", &GUIUtility::get_systemCopyBuffer, Public | Static);
    r.Method("set_systemCopyBuffer", &GUIUtility::set_systemCopyBuffer, Public | Static);
    r.Method("EndGUIFromException", &GUIUtility::EndGUIFromException, Public | Static);
    r.Method("Internal_GetGUIDepth", &GUIUtility::Internal_GetGUIDepth, Public | Static);
    r.Method("BeginGUI", &GUIUtility::BeginGUI, Public | Static);
    r.Method("EndGUI", &GUIUtility::EndGUI, Public | Static);
    r.Method("GetDefaultSkin", &GUIUtility::GetDefaultSkin, Public | Static);
}

void GUIUtility::CheckInsideGUI()
{
    if (Internal_GetGUIDepth() <= 0)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s", kOutsideGUIMessage);
}

float GUIUtility::get_pixelsPerPoint()
{
    return s_GetPixelsPerPoint();
}

int32_t GUIUtility::get_hotControl()
{
    return s_GetHotControl();
}

int32_t GUIUtility::get_keyboardControl()
{
    return s_GetKeyboardControl();
}

Ref<calvex::String> GUIUtility::get_systemCopyBuffer()
{
    return Ref<calvex::String>(s_GetCopyBuffer());
}

void GUIUtility::set_systemCopyBuffer(Ref<calvex::String> text)
{
    s_SetCopyBuffer(text.Get());
}

bool GUIUtility::EndGUIFromException(Ref<calvex::Exception> exception)
{
    if (exception.IsNull())
        return false;
    if (!IsExitMarker(exception) && !IsExitMarker(exception->_innerException))
        return false;
    s_ExitGUI();
    return true;
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    return s_GetGUIDepth();
}

void GUIUtility::StaticInit()
{
    s_SkinMode = 0;
    s_OriginalID = 0;
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useLayout)
{
    calvex::EnsureInitialized<GUIUtility>();
    s_SkinMode = skinMode;
    s_OriginalID = instanceID;
    GUI::set_skin(nullptr);
    if (useLayout != 0)
    {
        GUILayoutUtility::SelectCache(instanceID, false);
        GUILayoutUtility::Begin(instanceID);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    struct LeaveGUI
    {
        ~LeaveGUI() { s_ExitGUI(); }
    } leave;
    const Ref<Event> current = Event::get_current();
    if (current.IsNull())
        calvex::RaiseNullReference();
    const int32_t type = current->get_type();
    if (layoutType != 0 && type == kLayoutEvent)
    {
        if (layoutType == 1)
            GUILayoutUtility::Layout();
        else if (layoutType == 2)
            GUILayoutUtility::LayoutFullScreen();
    }
    GUILayoutUtility::SelectCache(s_OriginalID, false);
    GUIContent::ClearTempContents();
}

Ref<GUISkin> GUIUtility::GetDefaultSkin()
{
    calvex::MObject* skin = s_GetDefaultSkin(s_SkinMode);
    if (skin != nullptr && !calvex::IsInstanceOf(skin, calvex::ClassOf<GUISkin>()))
        calvex::RaiseInvalidCast(skin->GetClass(), calvex::ClassOf<GUISkin>());
    return Ref<GUISkin>(static_cast<GUISkin*>(skin));
}
} // namespace OrvelEngine
