#include "Scripts/WidgetKit/Controls/TriggerRegistration.h"

namespace WidgetKit
{
void RegisterTriggerClasses(calvex::AssemblyBuilder&, const calvex::ClassInfo*)
{
}
} // namespace WidgetKit
