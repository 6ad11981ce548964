/*
 * Reads a contact pair's points back out of the byte stream that carries them.
 */
#include "Platform/PhysicsKitLinux/SimulationEvents.h"

#include <cstring>

namespace pkit
{
uint32_t ContactPair::extractContacts(ContactPairPoint* buffer, uint32_t size) const
{
    ContactStreamHeader header;
    if (contactStream == nullptr || contactStreamSize < sizeof(header))
        return 0;
    std::memcpy(&header, contactStream, sizeof(header));
    if (header.magic != kContactStreamMagic || header.recordSize != sizeof(ContactStreamRecord))
        return 0;
    // The size test above keeps this subtraction from wrapping. A stream of 100 bytes holds (100 -
    // 8) / 40 = 2 whole records, so a contactCount of 3 is cut to 2.
    const uint32_t whole =
        (contactStreamSize - uint32_t(sizeof(header))) / uint32_t(sizeof(ContactStreamRecord));
    uint32_t count = contactCount < whole ? contactCount : whole;
    if (count > size)
        count = size;
    const uint8_t* next = contactStream + sizeof(header);
    for (uint32_t i = 0; i < count; ++i, next += sizeof(ContactStreamRecord))
    {
        // Copied out because a byte pointer promises no alignment for floats.
        ContactStreamRecord record;
        std::memcpy(&record, next, sizeof(record));
        buffer[i].position = Vec3{record.position[0], record.position[1], record.position[2]};
        buffer[i].normal = Vec3{record.normal[0], record.normal[1], record.normal[2]};
        buffer[i].impulse = Vec3{record.impulse[0], record.impulse[1], record.impulse[2]};
        buffer[i].separation = record.separation;
    }
    return count;
}
} // namespace pkit
