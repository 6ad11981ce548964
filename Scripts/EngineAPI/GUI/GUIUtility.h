#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The immediate-mode GUI's utilities as scripts see them: the current GUI state's keyboard control, pixels
// per point and OnGUI depth, the hot control all displays share, the process-wide copy buffer, and the
// opening and closing of a behaviour's GUI pass (the GUI module calls BeginGUI, EndGUI and
// EndGUIFromException by name around every OnGUI). ExitGUIException is the
// marker of an orderly early exit from OnGUI. Main thread only.
namespace OrvelEngine
{
class GUISkin;

class ExitGUIException : public calvex::Exception
{
    CALVEX_CLASS(ExitGUIException, calvex::Exception);
    void Ctor();
};

class GUIUtility : public calvex::MObject
{
    CALVEX_CLASS(GUIUtility, calvex::MObject);

public:
    // Raises ArgumentException outside an OnGUI call.
    static void CheckInsideGUI();
    static float get_pixelsPerPoint();
    static int32_t get_hotControl();
    static int32_t get_keyboardControl();
    // UTF-8 inside; empty at start.
    static calvex::Ref<calvex::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(calvex::Ref<calvex::String> text);
    // True, after leaving the GUI, for an ExitGUIException itself or as the inner exception (a subclass
    // does not count); false for anything else, which the GUI module then logs.
    static bool EndGUIFromException(calvex::Ref<calvex::Exception> exception);
    static int32_t Internal_GetGUIDepth();

    // Opens a pass: the default skin of the mode installed, the behaviour's layout begun when it uses
    // layout, the changed flag cleared.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useLayout);
    // Closes a pass: on layout events the layout of that type (1 the behaviour's, 2 full screen), then the
    // pass's cache selected and the temporary contents cleared. Leaves the GUI also when this raises.
    static void EndGUI(int32_t layoutType);
    static calvex::Ref<GUISkin> GetDefaultSkin();

private:
    static void StaticInit();
    static inline int32_t s_SkinMode = 0;
    static inline int32_t s_OriginalID = 0;
};
} // namespace OrvelEngine
