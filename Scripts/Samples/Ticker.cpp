/*
 * Registers the counter, the label and the inline Update by name.
 */
#include "Scripts/Samples/Ticker.h"

void Ticker::Reflect(calvex::ClassBuilder<Ticker>& r)
{
    r.Field("count", &Ticker::count, calvex::FA::Public);
    r.Field("label", &Ticker::label, calvex::FA::Public);
    r.Method<&Ticker::Update>("Update");
}
