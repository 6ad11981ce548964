#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"

namespace WidgetKit
{
void RegisterTweenClasses(calvex::AssemblyBuilder&, const calvex::ClassInfo*)
{
}
} // namespace WidgetKit
