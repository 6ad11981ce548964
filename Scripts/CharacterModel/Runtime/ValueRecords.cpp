/*
 * Registers the four value records with the runtime and stores their fields. The records share one
 * helper for their constructors, so each Reflect lists its own fields and then names its field
 * types once more for that helper.
 */
#include "Scripts/CharacterModel/Runtime/ValueRecords.h"

namespace Puppet
{
namespace
{
// The two constructors of a record: the empty one and the one taking its fields in order.
template <class Record, class... Values> void ReflectRecord(calvex::ClassBuilder<Record>& r)
{
    using Empty = void (Record::*)();
    using Full = void (Record::*)(Values...);
    // Ctor is overloaded, so a cast has to select each version. The types passed as Values must
    // match the full constructor's parameters exactly and in order, or the second cast does not
    // compile.
    r.Method(".ctor", static_cast<Empty>(&Record::Ctor));
    r.Method(".ctor", static_cast<Full>(&Record::Ctor));
}
} // namespace

void IntRect::Reflect(calvex::ClassBuilder<IntRect>& r)
{
    r.Field("x", &IntRect::x, calvex::FA::Public);
    r.Field("y", &IntRect::y, calvex::FA::Public);
    r.Field("width", &IntRect::width, calvex::FA::Public);
    r.Field("height", &IntRect::height, calvex::FA::Public);
    ReflectRecord<IntRect, int32_t, int32_t, int32_t, int32_t>(r);
}

// Stores the numbers as given: a negative size is neither rejected nor normalised. The last two
// are sizes, not the far corner, so (10, 20, 5, 5) ends at x = 15.
void IntRect::Ctor(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void IntPoint::Reflect(calvex::ClassBuilder<IntPoint>& r)
{
    r.Field("x", &IntPoint::x, calvex::FA::Public);
    r.Field("y", &IntPoint::y, calvex::FA::Public);
    ReflectRecord<IntPoint, int32_t, int32_t>(r);
}

void IntPoint::Ctor(int32_t newX, int32_t newY)
{
    x = newX;
    y = newY;
}

void FloatRect::Reflect(calvex::ClassBuilder<FloatRect>& r)
{
    r.Field("x", &FloatRect::x, calvex::FA::Public);
    r.Field("y", &FloatRect::y, calvex::FA::Public);
    r.Field("width", &FloatRect::width, calvex::FA::Public);
    r.Field("height", &FloatRect::height, calvex::FA::Public);
    ReflectRecord<FloatRect, float, float, float, float>(r);
}

// Like the integer version it checks nothing, so a NaN or a negative size stays in the record.
void FloatRect::Ctor(float newX, float newY, float newWidth, float newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void FloatPoint::Reflect(calvex::ClassBuilder<FloatPoint>& r)
{
    r.Field("x", &FloatPoint::x, calvex::FA::Public);
    r.Field("y", &FloatPoint::y, calvex::FA::Public);
    ReflectRecord<FloatPoint, float, float>(r);
}

void FloatPoint::Ctor(float newX, float newY)
{
    x = newX;
    y = newY;
}
} // namespace Puppet
