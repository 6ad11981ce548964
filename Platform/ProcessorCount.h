#pragma once

// The number of processors online, at least 1; queried once and kept.
int GetProcessorCount();
