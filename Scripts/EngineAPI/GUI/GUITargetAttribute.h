#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>
#include <string_view>

// Which displays a script's OnGUI draws on: a bit per display (bit 0 is display 0). The GUI module asks
// GetGUITargetAttrValue by name when a script registers for the GUI; a script without the attribute draws
// on display 0 only.
namespace OrvelEngine
{
class GUITargetAttribute : public calvex::MObject
{
    CALVEX_CLASS(GUITargetAttribute, calvex::MObject);

public:
    void Ctor() {}
    void Ctor(int32_t displayMask) { m_DisplayMask = displayMask; }

    // The mask of the first GUITargetAttribute (exactly that class) on the instance method of that name
    // of the class or its bases; -1 without the method or the attribute.
    static int32_t GetGUITargetAttrValue(calvex::Ref<calvex::MObject> type, calvex::Ref<calvex::String> name);

    int32_t m_DisplayMask = 0;
};

// Puts a GUITargetAttribute with the mask on the named method of a script class being registered (after
// the method itself); a name the class does not register is an error of the script's code and asserts.
void AddGUITarget(calvex::ClassInfo& klass, std::string_view method, int32_t displayMask);
} // namespace OrvelEngine
