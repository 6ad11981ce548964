#include "Runtime/Shaders/SetPassRecord.h"

namespace
{
SetPassRecord s_Record;
} // namespace

void SetSetPassRecord(const SetPassRecord& record)
{
    s_Record = record;
}

const SetPassRecord* GetSetPassRecord()
{
    return s_Record.channels != nullptr ? &s_Record : nullptr;
}

void ClearSetPassRecordOf(int32_t shaderInstanceID)
{
    if (s_Record.shaderInstanceID == shaderInstanceID)
        s_Record = SetPassRecord();
}
