/*
 * Widens the format text, gathers the boxed arguments into one contiguous array and hands both to
 * the runtime's formatter; an argument's place in the list is its placeholder number, so the third
 * fills {2}.
 */
#include "Scripts/EngineAPI/Math/ScriptString.h"

#include "Platform/Calvex/CompositeFormat.h"

#include <vector>

namespace OrvelEngine
{
calvex::Ref<calvex::String> ScriptString::Format(std::string_view format,
                                                 std::initializer_list<FormatArgument> arguments)
{
    // The format texts are the API's own ASCII literals.
    const std::u16string wide(format.begin(), format.end());
    std::vector<calvex::Ref<calvex::MObject>> boxed;
    boxed.reserve(arguments.size());
    for (const FormatArgument& argument : arguments)
        boxed.push_back(argument.Boxed());
    return calvex::FormatComposite(wide, boxed.data(), boxed.size());
}
} // namespace OrvelEngine
