#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUISkin.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// The immediate-mode GUI's controls as scripts call them from OnGUI, and the skin they draw with. Controls
// and the skin raise ArgumentException outside an OnGUI call; a label draws on repaint events only. The
// GUI module calls CallWindowDelegate by name for a window's contents. Main thread only.
namespace OrvelEngine
{
class GUI : public calvex::MObject
{
    CALVEX_CLASS(GUI, calvex::MObject);

public:
    void Ctor() {}
    // A null style raises NullReferenceException.
    static void Label(Rect position, calvex::Ref<GUIContent> content, calvex::Ref<GUIStyle> style);
    static void DoLabel(Rect position, calvex::Ref<GUIContent> content, ::GUIStyle* style);
    // The current GUI state's changed flag.
    static void set_changed(bool changed);

    using WindowFunction = calvex::Delegate<void(int32_t)>;
    static calvex::Ref<GUISkin> get_skin();
    // Null or a destroyed skin installs the default skin.
    static void set_skin(calvex::Ref<GUISkin> skin);
    // set_skin without the inside-OnGUI check; a missing default skin raises NullReferenceException.
    static void SetSkinOrDefault(calvex::Ref<GUISkin> skin);
    // A window's contents: its layout (on layout events), its skin for the function, then the skin before
    // again. When the function raises, the window's skin stays and the exception goes to the GUI module.
    static void CallWindowDelegate(WindowFunction function, int32_t id, calvex::Ref<GUISkin> skin,
                                   int32_t forceRect, float width, float height, calvex::Ref<GUIStyle> style);

    // Forgets the installed, the current and the error skin styles: the next pass installs the default skin
    // again. For whoever tears the object registry down under a running script runtime (the statics would
    // otherwise keep wrappers of objects that are gone, whose instance IDs a new registry hands out again).
    static void ReleaseSkins();

private:
    static void StaticInit();
    static inline float s_ScrollStepSize = 0.0f;
    static inline int32_t s_HotTextField = 0;
    static inline calvex::Ref<GUISkin> s_Skin;
};
} // namespace OrvelEngine
