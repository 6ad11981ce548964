#pragma once

#include "Platform/Calvex/Calvex.h"

#include <initializer_list>
#include <string_view>

// The model runtime's diagnostics writer: a composite template ({0}, {1} …)
// formatted with its arguments and written to the engine log as a script's
// print is. A template whose items exceed the arguments raises
// System.FormatException from the formatter. Main thread only.
namespace Puppet
{
class PuppetLog : public calvex::MObject
{
    CALVEX_CLASS(PuppetLog, calvex::MObject);

    using Arguments = std::initializer_list<calvex::Ref<calvex::MObject>>;
    using ArgumentArray = calvex::Array<calvex::Ref<calvex::MObject>>;

    static void Log(std::string_view composite, Arguments arguments = {});
    static void Log(const calvex::Ref<calvex::String>& composite,
                    const calvex::Ref<ArgumentArray>& arguments);
    // The same as Log; the drawing code's traces go through it.
    static void Trace(std::string_view composite, Arguments arguments = {});
    // The message with the runtime's error suffix (kLogErrorSuffix), then as Log.
    static void Error(std::string_view message, Arguments arguments = {});

private:
    static void Write(const calvex::Ref<calvex::String>& text);
};
} // namespace Puppet
