#pragma once

#include "Platform/Calvex/Dictionary.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/String.h"

#include <string>
#include <string_view>

namespace OrvelEngine
{
// JSON text of the class library's values, as the analytics client stores
// and sends them. Objects are dictionaries with text keys, arrays lists of
// objects; whole numbers read as 64-bit integers, other numbers as doubles.
class JsonText
{
public:
    using Object = calvex::Dictionary<calvex::Ref<calvex::String>, calvex::Ref<calvex::MObject>>;
    using Array = calvex::List<calvex::Ref<calvex::MObject>>;

    // Nesting deeper than this is refused by Parse (the reader's result is
    // walked recursively) and written as null by Write.
    static constexpr int kMaxDepth = 256;

    // Null, texts, boxed built-in values (a decimal as its number, a
    // character as a text), dictionaries, lists and arrays of them; any other
    // value is written as null. Never raises.
    static std::string Write(calvex::MObject* value);
    // The value of the text, or false when the text is not JSON (nothing
    // raises, value unchanged).
    static bool Parse(std::string_view text, calvex::Ref<calvex::MObject>& value);
};
} // namespace OrvelEngine
