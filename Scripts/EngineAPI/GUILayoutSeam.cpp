/*
 * Holds the installed layout in one plain pointer; replacing it deletes nothing.
 */
#include "Scripts/EngineAPI/GUILayoutSeam.h"

namespace OrvelEngine
{
namespace
{
GUILayoutSeam* s_Seam = nullptr;
} // namespace

GUILayoutSeam* GetGUILayoutSeam()
{
    return s_Seam;
}

void SetGUILayoutSeam(GUILayoutSeam* seam)
{
    s_Seam = seam;
}
} // namespace OrvelEngine
