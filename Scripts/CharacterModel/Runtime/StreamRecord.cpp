#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void StreamRecord::Reflect(calvex::ClassBuilder<StreamRecord>& r)
{
    // The C++ call dispatches to the record's own Read, so one registration serves every class.
    r.Method("Read", &StreamRecord::Read);
}
} // namespace Puppet
