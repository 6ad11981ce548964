#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"

#include <cstdint>

// A display the application renders to, as scripts see it: its rendering and
// system sizes in pixels, which are equal here (the size of the display's
// drawing surface; 0 x 0 for a display the shell no longer keeps). Until the
// platform layer first lists the connected displays, allDisplays holds one
// display of handle 0, the main one. Main thread only.
namespace OrvelEngine
{
class Display : public calvex::MObject
{
    CALVEX_CLASS(Display, calvex::MObject);

public:
    using DisplaysUpdatedCallback = calvex::Delegate<void()>;
    using Displays = calvex::Ref<calvex::Array<calvex::Ref<Display>>>;
    using Handles = calvex::Ref<calvex::Array<intptr_t>>;

    void Ctor() { displayHandle = 0; }
    void Ctor(intptr_t handle) { displayHandle = handle; }

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();

    static Displays get_allDisplays();
    static calvex::Ref<Display> get_mainDisplay();
    // Heard once after each change of the display list.
    static DisplaysUpdatedCallback get_displaysUpdatedHandler();
    static void set_displaysUpdatedHandler(DisplaysUpdatedCallback handler);

    // The engine's calls: a new list of one display per handle, in order (an
    // empty list raises IndexOutOfRangeException once it is stored), and the
    // notice that the list changed.
    static void RecreateDisplayList(Handles handles);
    static void FireDisplaysUpdated();

    intptr_t displayHandle;

private:
    static void StaticInit();
    static inline Displays s_AllDisplays;
    static inline calvex::Ref<Display> s_MainDisplay;
    static inline DisplaysUpdatedCallback s_DisplaysUpdatedHandler;
};
} // namespace OrvelEngine
