#pragma once

#include "Platform/Calvex/Calvex.h"

// A Java exception that surfaced through the Java bridge: its message, and
// the Java stack trace in a field of its own. The stack-trace text shows the
// Java frames first, then the managed ones.
namespace OrvelEngine
{
class JavaException : public calvex::Exception
{
    CALVEX_CLASS(JavaException, calvex::Exception);

public:
    void Ctor(calvex::Ref<calvex::String> message, calvex::Ref<calvex::String> javaStackTrace);
    calvex::Ref<calvex::String> get_StackTrace() const;

    calvex::Ref<calvex::String> mJavaStackTrace;
};
} // namespace OrvelEngine
