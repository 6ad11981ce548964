#include "Scripts/WidgetKit/Controls/ButtonRegistration.h"

namespace WidgetKit
{
void RegisterButtonClasses(calvex::AssemblyBuilder&, const calvex::ClassInfo*)
{
}
} // namespace WidgetKit
