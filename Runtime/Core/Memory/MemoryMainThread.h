#pragma once

// The main thread as the memory layer knows it: the thread that started the
// engine (the first to record itself). Stands in until the thread layer
// records the main thread for everyone.
void RecordMemoryMainThread();
bool IsMemoryMainThread();
