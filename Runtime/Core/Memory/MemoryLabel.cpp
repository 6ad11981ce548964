/*
 * Expands the label list into a name table in enum order; negative labels also give "Custom".
 */
#include "Runtime/Core/Memory/MemoryLabel.h"

const char* GetMemoryLabelName(int32_t label)
{
    static const char* const kNames[] = {
#define ORVEL_MEMORY_LABEL_NAME(name) #name,
        ORVEL_MEMORY_LABELS(ORVEL_MEMORY_LABEL_NAME)
#undef ORVEL_MEMORY_LABEL_NAME
    };
    return label >= 0 && label < kMemLabelCount ? kNames[label] : "Custom";
}
