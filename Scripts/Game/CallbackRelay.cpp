/*
 * Each click rebuilds a callable delegate from the stored list, so a replaced callback counts from
 * the next click.
 */
#include "Scripts/Game/CallbackRelay.h"

namespace TouchGame
{
void CallbackRelay::Reflect(calvex::ClassBuilder<CallbackRelay>& r)
{
    r.Field("callback", &CallbackRelay::callback, calvex::FA::Public);
    r.Method<&CallbackRelay::OnClick>("OnClick");
}

void CallbackRelay::OnClick()
{
    if (!callback.IsNull())
        Callback::FromList(callback)();
}
} // namespace TouchGame
