#pragma once

// What a library that keeps managed references outside managed objects (a cache in a C++ static) runs to
// let them go: the runtime's shutdown calls each handler first, in the order added, so that what they held
// is collected with the rest. Main thread; a handler stays for later start-ups and runs at each shutdown.
namespace calvex
{
using ShutdownHandler = void (*)();
void AddShutdownHandler(ShutdownHandler handler);
} // namespace calvex
