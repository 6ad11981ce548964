/*
 * Gathers the sample's script classes into one registration function and hands it, with the
 * library's name, to the assembly entry macro. A class is given by its C++ type and, as strings,
 * its namespace and name.
 */
#include "ColourQuad.h"
#include "ControlsDirector.h"
#include "DrawingDirector.h"
#include "EventProbes.h"
#include "FormsDirector.h"
#include "LayoutDirector.h"
#include "MaskDirector.h"
#include "VertexCounter.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

// "EngineUISample.dll": the sample's classes, after the module's classes they derive from.
namespace
{
void RegisterEngineUISample(calvex::AssemblyBuilder& a)
{
    // The strings are separate from the types, so renaming a class means changing both. A class
    // added to the sample needs its own line here.
    a.Class<UISample::ColourQuad>("UISample", "ColourQuad");
    a.Class<UISample::VertexCounter>("UISample", "VertexCounter");
    a.Class<UISample::DrawingDirector>("UISample", "DrawingDirector");
    a.Class<UISample::PointerProbe>("UISample", "PointerProbe");
    a.Class<UISample::KeyProbe>("UISample", "KeyProbe");
    a.Class<UISample::TriggerLog>("UISample", "TriggerLog");
    a.Class<UISample::MaskDirector>("UISample", "MaskDirector");
    a.Class<UISample::LayoutDirector>("UISample", "LayoutDirector");
    a.Class<UISample::ControlsDirector>("UISample", "ControlsDirector");
    a.Class<UISample::FormsDirector>("UISample", "FormsDirector");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("EngineUISample.dll", &RegisterEngineUISample)
