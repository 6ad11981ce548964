#pragma once

// The device family code of a model string ("iPhone7,1" gives 22), and the
// screen density in dots per inch of a family code. Unknown models give 0;
// unknown codes (0 included) give 0.
int DeviceGenerationFromModel(const char* model);
float DeviceDPIFromGeneration(int generation);
