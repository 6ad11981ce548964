#pragma once

// Monotonic seconds since the first call; never goes backwards. Safe from any thread.
double GetElapsedSeconds();
