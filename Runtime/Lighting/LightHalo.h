#pragma once

// The halo strength lights read when they set up their halo: the render
// settings' value, 0 until they set it. Main thread.
float GetLightHaloStrength();
void SetLightHaloStrength(float strength);
