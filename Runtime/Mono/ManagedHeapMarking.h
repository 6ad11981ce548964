#pragma once

struct ManagedHeapMarking;

// The collector's marking through the managed heap: every engine object that
// a script object can still reach (from script fields, statics, running
// coroutines) is reported to the collector through the runtime's liveness
// pass. The scripting runtime installs it when it starts. Main thread only.
const ManagedHeapMarking& GetScriptingHeapMarking();
