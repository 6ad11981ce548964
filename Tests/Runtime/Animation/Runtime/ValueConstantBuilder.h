#pragma once

#include "Runtime/Animation/Runtime/ValueArrayConstant.h"

#include <initializer_list>

// A constant of the given type codes, in order, with identifiers 100, 101,
// ... and each entry's index the next free one of its section (bools and
// triggers share one).
inline trovant::ValueArrayConstant* BuildValueConstant(std::initializer_list<uint32_t> types,
                                                       trovant::memory::Allocator& allocator)
{
    using namespace trovant;
    ValueArrayConstant* constant = CreateValueArrayConstant(0, uint32_t(types.size()), allocator);
    uint32_t next[16] = {};
    uint32_t i = 0;
    for (uint32_t type : types)
    {
        const uint32_t section = type == kTriggerType ? uint32_t(kBoolType) : type;
        constant->m_ValueArray[i] = {100 + i, 0, type, section < 16 ? next[section]++ : 0};
        ++i;
    }
    return constant;
}
