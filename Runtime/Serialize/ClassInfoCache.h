#pragma once

#include "Runtime/BaseClasses/Object.h"

#include <array>
#include <cstdint>

// The class registry's answers for the objects of one file, kept for the length of one pass over its
// object table: a file holds many objects of few classes, so each class is looked up about once instead
// of once per object. Classes must not be registered or removed while it is in use.
class ClassInfoCache
{
public:
    const ClassInfo* Find(int32_t classID)
    {
        Slot& slot = m_Slots[static_cast<uint32_t>(classID) % m_Slots.size()];
        if (!slot.filled || slot.classID != classID)
            slot = Slot{classID, true, Object::ClassIDToClassInfo(classID)};
        return slot.info;
    }

private:
    struct Slot
    {
        int32_t classID = 0;
        bool filled = false;
        const ClassInfo* info = nullptr;
    };
    std::array<Slot, 64> m_Slots{};
};
