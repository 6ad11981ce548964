#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/JsonValue.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reads the members a character file's JSON must hold, naming each by its
// path in the file (hairs[0].setup.mass) for the one error line a failed load
// logs. The first failure is kept; reads after it give null or 0, and the
// loader stops at its next check of Failed.
namespace Puppet
{
class FileMembers
{
public:
    using Value = calvex::Ref<JsonValue>;

    // "parent.key", or "key" at the root.
    static std::string PathOf(const std::string& parent, const char* key);
    // "list[index]".
    static std::string ItemOf(const std::string& list, int32_t index);

    // The raised error's message ("" when it has none).
    static std::string MessageOf(const calvex::ManagedThrow& thrown);
    // A file's bytes as the UTF-8 text they hold.
    static std::string_view TextOf(const calvex::Ref<calvex::Array<uint8_t>>& bytes);
    // The file's JSON root; null, with the reader's refusal in reason, when it does not parse.
    static Value ParseRoot(std::string_view utf8, std::string& reason);
    static bool Has(const Value& object, const char* key);
    // The member; null when it is absent.
    Value Required(const Value& object, const std::string& path, const char* key);
    // The member's list; null when it is absent or not a list.
    calvex::Ref<JsonValue::Values> RequiredList(const Value& object, const std::string& path,
                                                const char* key);
    // The member as a float (0 when it is not a number); fails when absent or not finite.
    float FiniteNumber(const Value& object, const std::string& path, const char* key);
    // Records a failure: the format's %s is the member's path.
    void Fail(const char* format, const std::string& memberPath);

    bool Failed() const { return m_Failed; }
    const std::string& Reason() const { return m_Reason; }

private:
    bool m_Failed = false;
    std::string m_Reason;
};
} // namespace Puppet
