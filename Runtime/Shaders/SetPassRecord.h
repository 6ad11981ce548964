#pragma once

#include <cstdint>

class ChannelAssigns;

// What the last script set-pass activated: the shader the pass belongs to and
// the channels the pass's programs read. Immediate drawing from scripts draws
// with it; it is cleared when that shader is destroyed, parsed again or
// demoted, so a draw never uses a pass that is gone. Main thread.
struct SetPassRecord
{
    int32_t shaderInstanceID = 0;
    const ChannelAssigns* channels = nullptr;
};

void SetSetPassRecord(const SetPassRecord& record);
// Null when no pass is recorded.
const SetPassRecord* GetSetPassRecord();
// Forgets the record when it belongs to the shader.
void ClearSetPassRecordOf(int32_t shaderInstanceID);
