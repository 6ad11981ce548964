/*
 * Implements playables that write their callbacks into one shared list, so a test can compare the
 * calls made and their order. Each Reflect registers the callbacks its class offers by name, and
 * RegisterAssembly adds the classes to the assembly that the entry function at the end describes.
 * A TracePlayable with tag 3 prepared for frame 7 leaves "p3:PrepareFrame(7)".
 */
#include "Tests/Scripts/DirectorScriptTestAssembly.h"

#include "Runtime/Mono/ScriptingExceptions.h"

#include <cstdio>

namespace DirectorScriptTests
{
namespace
{
// The %g format drops trailing zeros, so 2 is recorded as "2" where std::to_string would give
// "2.000000".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<TracePlayable>("", "TracePlayable");
    a.Class<PrepareOnlyPlayable>("", "PrepareOnlyPlayable");
    a.Class<SilentPlayable>("", "SilentPlayable");
    a.Class<ThrowingPlayable>("", "ThrowingPlayable");
}
} // namespace

// One list for the whole process, created on first use. It is returned by reference so that a test
// can clear it; entries otherwise carry over to the next test.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

std::string NameOf(const TracePlayable& playable)
{
    return "p" + std::to_string(playable.tag);
}

void TracePlayable::PrepareFrame(FrameData frame)
{
    // The time goes into a field because the recorded text holds only the frame's id.
    lastTime = frame.m_Time;
    Calls().push_back(NameOf(*this) + ":PrepareFrame(" + std::to_string(frame.m_FrameID) + ")");
}

void TracePlayable::ProcessFrame(FrameData frame, calvex::Ref<calvex::MObject> userData)
{
    // Only whether user data was passed is recorded, not what it is.
    Calls().push_back(NameOf(*this) + ":ProcessFrame(" + std::to_string(frame.m_FrameID) +
                      (userData.IsNull() ? ", null)" : ", data)"));
}

void TracePlayable::OnSetTime(float time)
{
    Calls().push_back(NameOf(*this) + ":OnSetTime(" + Number(time) + ")");
}

void TracePlayable::OnSetPlayState(PlayState state)
{
    Calls().push_back(NameOf(*this) + ":OnSetPlayState(" + std::to_string(int32_t(state)) + ")");
}

void TracePlayable::Reflect(calvex::ClassBuilder<TracePlayable>& r)
{
    r.Field("tag", &TracePlayable::tag, calvex::FA::Public);
    r.Field("lastTime", &TracePlayable::lastTime, calvex::FA::Public);
    r.Method("PrepareFrame", &TracePlayable::PrepareFrame);
    r.Method("ProcessFrame", &TracePlayable::ProcessFrame);
    r.Method("OnSetTime", &TracePlayable::OnSetTime);
    r.Method("OnSetPlayState", &TracePlayable::OnSetPlayState);
}

void PrepareOnlyPlayable::PrepareFrame(FrameData frame)
{
    Calls().push_back("prepare-only:PrepareFrame(" + std::to_string(frame.m_FrameID) + ")");
}

void PrepareOnlyPlayable::Reflect(calvex::ClassBuilder<PrepareOnlyPlayable>& r)
{
    r.Method("PrepareFrame", &PrepareOnlyPlayable::PrepareFrame);
}

// Left empty on purpose of the class: registering any of the four callbacks here would end its
// role as the playable without them.
void SilentPlayable::Reflect(calvex::ClassBuilder<SilentPlayable>&)
{
}

void ThrowingPlayable::PrepareFrame(FrameData)
{
    // Raises without recording first, so this call leaves no entry in Calls.
    RaiseOrvelException("thrown by %s", "PrepareFrame");
}

void ThrowingPlayable::Reflect(calvex::ClassBuilder<ThrowingPlayable>& r)
{
    r.Method("PrepareFrame", &ThrowingPlayable::PrepareFrame);
}

calvex::AssemblyEntry GetDirectorScriptTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"DirectorScriptTests.dll", &RegisterAssembly};
}
} // namespace DirectorScriptTests
