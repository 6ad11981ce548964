/*
 * Keeps the list of displays and answers size queries for each by passing its handle to the
 * engine. The list, the main display and the update handler are static and shared; class
 * initialisation fills them with a single default display, and RecreateDisplayList later swaps in
 * a new set. FireDisplaysUpdated only notifies, so the list has to be rebuilt first if the handler
 * is to see the new displays.
 */
#include "Scripts/EngineAPI/Platform/Display.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
using Extent = InternalCall<void(intptr_t, int32_t*, int32_t*)>;
Extent s_GetRenderingExt{
    "OrvelEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)"};
Extent s_GetSystemExt{"OrvelEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)"};

// The engine reports both extents at once and this picks one: for 1920 by 1080, height false gives
// 1920 and true gives 1080. Both start at zero, so an extent the call leaves unwritten reads as 0.
// Reading width and then height makes two calls, not one snapshot.
int32_t Read(Extent& call, intptr_t handle, bool height)
{
    int32_t width = 0;
    int32_t heightValue = 0;
    call(handle, &width, &heightValue);
    return height ? heightValue : width;
}
} // namespace

void Display::Reflect(calvex::ClassBuilder<Display>& r)
{
    using Plain = void (Display::*)();
    using WithHandle = void (Display::*)(intptr_t);
    r.Field("displayHandle", &Display::displayHandle, calvex::FA::Public);
    r.StaticCtor(&Display::StaticInit);
    r.Method(".ctor", static_cast<Plain>(&Display::Ctor));
    r.Method(".ctor", static_cast<WithHandle>(&Display::Ctor));
    r.Method("get_renderingWidth", &Display::get_renderingWidth);
    r.Method("get_renderingHeight", &Display::get_renderingHeight);
    r.Method("get_systemWidth", &Display::get_systemWidth);
    r.Method("get_systemHeight", &Display::get_systemHeight);
    r.Method("get_allDisplays", &Display::get_allDisplays, Public | Static);
    r.Method("get_mainDisplay", &Display::get_mainDisplay, Public | Static);
    r.Method("get_displaysUpdatedHandler", &Display::get_displaysUpdatedHandler, Public | Static);
    r.Method("set_displaysUpdatedHandler", &Display::set_displaysUpdatedHandler, Public | Static);
    r.Method("RecreateDisplayList", &Display::RecreateDisplayList, Public | Static);
    r.Method("FireDisplaysUpdated", &Display::FireDisplaysUpdated, Public | Static);
}

void Display::StaticInit()
{
    s_AllDisplays = calvex::Array<Ref<Display>>::New(1);
    (*s_AllDisplays)[0] = calvex::New<Display>();
    // The main display is the very object in slot 0, not a second one, so comparing the two
    // references holds.
    s_MainDisplay = (*s_AllDisplays)[0];
    s_DisplaysUpdatedHandler = nullptr;
}

int32_t Display::get_renderingWidth()
{
    return Read(s_GetRenderingExt, displayHandle, false);
}

int32_t Display::get_renderingHeight()
{
    return Read(s_GetRenderingExt, displayHandle, true);
}

int32_t Display::get_systemWidth()
{
    return Read(s_GetSystemExt, displayHandle, false);
}

int32_t Display::get_systemHeight()
{
    return Read(s_GetSystemExt, displayHandle, true);
}

Display::Displays Display::get_allDisplays()
{
    calvex::EnsureInitialized<Display>();
    return s_AllDisplays;
}

Ref<Display> Display::get_mainDisplay()
{
    calvex::EnsureInitialized<Display>();
    return s_MainDisplay;
}

Display::DisplaysUpdatedCallback Display::get_displaysUpdatedHandler()
{
    calvex::EnsureInitialized<Display>();
    return s_DisplaysUpdatedHandler;
}

void Display::set_displaysUpdatedHandler(DisplaysUpdatedCallback handler)
{
    // Initialisation comes before the store, because StaticInit clears the handler and would
    // otherwise wipe it when it ran later. The store replaces the previous handler instead of
    // adding to it.
    calvex::EnsureInitialized<Display>();
    s_DisplaysUpdatedHandler = std::move(handler);
}

void Display::RecreateDisplayList(Handles handles)
{
    calvex::EnsureInitialized<Display>();
    if (handles.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    const uint32_t count = handles->Length();
    Displays displays = calvex::Array<Ref<Display>>::New(count);
    // Every display is built afresh, even for a handle already listed, so references scripts took
    // earlier still point at the old objects.
    for (uint32_t i = 0; i < count; ++i)
        (*displays)[i] = calvex::New<Display>((*handles)[i]);
    // The list is replaced before the count is tested: an empty array leaves an empty list and the
    // previous main display, and raises. With handles 7 and 9 the list has two entries and the
    // main display is the one built from 7.
    s_AllDisplays = displays;
    if (count == 0)
        calvex::RaiseIndexOutOfRange();
    s_MainDisplay = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    calvex::EnsureInitialized<Display>();
    if (!s_DisplaysUpdatedHandler.IsEmpty())
        s_DisplaysUpdatedHandler();
}
} // namespace OrvelEngine
