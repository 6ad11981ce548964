// libFuzzer target for composite formatting: a format and up to four boxed
// values must give a text or raise System.FormatException, nothing else, and
// read no argument past the ones given. The first byte gives the count of
// values (low two bits, plus one) and whether to pass them at all (bit 2);
// each value is a kind byte and eight payload bytes; the rest is the format.
#include "Platform/Calvex/Calvex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
template <class T> calvex::Ref<calvex::MObject> BoxOf(const uint8_t* payload)
{
    T value;
    std::memcpy(&value, payload, sizeof value);
    return calvex::Ref<calvex::MObject>(calvex::Boxed<T>::New(value).Get());
}

calvex::Ref<calvex::MObject> Value(uint8_t kind, const uint8_t* payload)
{
    switch (kind % 8)
    {
    case 0:
        return BoxOf<int32_t>(payload);
    case 1:
        return BoxOf<float>(payload);
    case 2:
        return BoxOf<double>(payload);
    case 3:
        return BoxOf<bool>(payload);
    case 4:
        return BoxOf<int64_t>(payload);
    case 5:
        return BoxOf<uint8_t>(payload);
    case 6:
        return calvex::Ref<calvex::MObject>(
            calvex::NewString(std::string_view(reinterpret_cast<const char*>(payload), 8)).Get());
    default:
        return {};
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", nullptr, nullptr});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t wanted = (data[0] & 3) + 1;
    const bool passValues = (data[0] & 4) != 0;
    size_t position = 1;
    std::vector<calvex::Ref<calvex::MObject>> values;
    while (passValues && values.size() < wanted && position + 9 <= size)
    {
        values.push_back(Value(data[position], data + position + 1));
        position += 9;
    }
    const std::string_view format(reinterpret_cast<const char*>(data + position), size - position);
    // Exactly as many values as were made: ASan catches a read past them.
    std::vector<calvex::Ref<calvex::MObject>> exact(values.begin(), values.end());
    exact.shrink_to_fit();
    try
    {
        calvex::InvocationScope invocation;
        const calvex::Ref<calvex::String> text =
            calvex::FormatComposite(calvex::Utf8ToUtf16(format), exact.data(), exact.size());
        if (text.IsNull())
            std::abort();
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        if (thrown.exception->GetClass() != calvex::SystemExceptionClass("FormatException"))
            std::abort();
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
