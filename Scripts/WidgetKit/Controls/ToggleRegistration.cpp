#include "Scripts/WidgetKit/Controls/ToggleRegistration.h"

namespace WidgetKit
{
void RegisterToggleClasses(calvex::AssemblyBuilder&, const calvex::ClassInfo*)
{
}
} // namespace WidgetKit
