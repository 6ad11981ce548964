#include "Scripts/CharacterModel/Runtime/KeyGrid.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

#include <limits>

namespace Puppet
{
void KeyGrid::Reflect(calvex::ClassBuilder<KeyGrid>& r)
{
    r.Field("axes", &KeyGrid::axes, calvex::FA::Public);
}

void KeyGrid::Read(const calvex::Ref<PuppetReader>& reader)
{
    axes = reader->ReadListOf<KeyAxis>();
}

int64_t KeyGrid::CombinationCount() const
{
    int64_t count = 1;
    if (axes.IsNull())
        return count;
    for (uint32_t i = 0; i < axes->Length(); ++i)
    {
        const KeyAxis* axis = (*axes)[i].Get();
        const int64_t keys = axis == nullptr || axis->keyCount < 0 ? 0 : axis->keyCount;
        // Past the int range no array could match: stop there rather than overflow.
        if (keys != 0 && count > std::numeric_limits<int32_t>::max() / keys)
            return std::numeric_limits<int64_t>::max();
        count *= keys;
    }
    return count;
}
} // namespace Puppet
