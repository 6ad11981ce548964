/*
 * Formats diagnostics and hands them to the engine's print. Trace and Error pass through the
 * native Log, which converts its template to UTF-16; the managed Log takes a string object and an
 * array instead. Both Log forms end in Write.
 */
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <string>
#include <vector>

namespace Puppet
{
void PuppetLog::Reflect(calvex::ClassBuilder<PuppetLog>& r)
{
    using Managed = void (*)(const calvex::Ref<calvex::String>&, const calvex::Ref<ArgumentArray>&);
    // Chooses the overload with managed arguments; the native one is not registered.
    r.Method("Log", static_cast<Managed>(&PuppetLog::Log));
}

void PuppetLog::Write(const calvex::Ref<calvex::String>& text)
{
    OrvelEngine::MonoBehaviour::Print(calvex::Ref<calvex::MObject>(text.Get()));
}

void PuppetLog::Log(std::string_view composite, Arguments arguments)
{
    const std::u16string units = calvex::Utf8ToUtf16(composite);
    const std::vector<calvex::Ref<calvex::MObject>> values(arguments);
    Write(calvex::FormatComposite(units, values.data(), values.size()));
}

void PuppetLog::Log(const calvex::Ref<calvex::String>& composite, const calvex::Ref<ArgumentArray>& arguments)
{
    if (composite.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: format");
    Write(calvex::FormatComposite(composite.Get(), arguments.Get()));
}

void PuppetLog::Trace(std::string_view composite, Arguments arguments)
{
    Log(composite, arguments);
}

void PuppetLog::Error(std::string_view message, Arguments arguments)
{
    // The suffix joins the template before formatting, so any braces in it would be read as items
    // too.
    Log(std::string(message) + kLogErrorSuffix, arguments);
}
} // namespace Puppet
