/*
 * Supports loaders that walk a character file's JSON and want one precise error instead of a raise
 * per problem. ParseRoot turns the bytes seen through TextOf into a root value, and the loader
 * then descends with Required, RequiredList and FiniteNumber, building paths with PathOf and
 * ItemOf. Those reads share the failure flag, so a run of them can be checked once at the end.
 */
#include "Scripts/CharacterModel/Framework/FileMembers.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"

#include <cmath>
#include <cstdio>

namespace Puppet
{
std::string FileMembers::PathOf(const std::string& parent, const char* key)
{
    // "hairs[0]" and "setup" give "hairs[0].setup".
    return parent.empty() ? std::string(key) : parent + "." + key;
}

std::string FileMembers::ItemOf(const std::string& list, int32_t index)
{
    return list + "[" + std::to_string(index) + "]";
}

std::string FileMembers::MessageOf(const calvex::ManagedThrow& thrown)
{
    const calvex::Ref<calvex::String> message = thrown.exception->get_Message();
    return message.IsNull() ? std::string() : message->ToUtf8();
}

std::string_view FileMembers::TextOf(const calvex::Ref<calvex::Array<uint8_t>>& bytes)
{
    // The view borrows the array's storage without copying, so the array must outlive it.
    return std::string_view(reinterpret_cast<const char*>(bytes->Elements()), bytes->Length());
}

FileMembers::Value FileMembers::ParseRoot(std::string_view utf8, std::string& reason)
{
    try
    {
        return JsonParser::ParseUtf8(utf8);
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // Only a managed raise becomes a reason; on success reason is left as it was.
        reason = MessageOf(thrown);
        return Value();
    }
}

bool FileMembers::Has(const Value& object, const char* key)
{
    const calvex::Ref<OrderedMap> map = object->ToMap();
    return !map.IsNull() && map->Contains(calvex::Utf8ToUtf16(key));
}

FileMembers::Value FileMembers::Required(const Value& object, const std::string& path, const char* key)
{
    // This test must precede any use of object, which may be the null returned by an earlier
    // failed read.
    if (m_Failed)
        return Value();
    if (!Has(object, key))
    {
        Fail(kMemberMissingFormat, PathOf(path, key));
        return Value();
    }
    return object->Get(calvex::Utf8ToUtf16(key));
}

calvex::Ref<JsonValue::Values> FileMembers::RequiredList(const Value& object, const std::string& path,
                                                         const char* key)
{
    // A null here means the failure is already recorded, so the caller adds none.
    const Value member = Required(object, path, key);
    if (member.IsNull())
        return {};
    calvex::Ref<JsonValue::Values> list = member->ToList();
    if (list.IsNull())
        Fail(kMemberNotListFormat, PathOf(path, key));
    return list;
}

float FileMembers::FiniteNumber(const Value& object, const std::string& path, const char* key)
{
    const Value member = Required(object, path, key);
    if (member.IsNull())
        return 0.0f;
    const float number = member->ToFloat();
    // The non-finite number is still returned, so the caller must check Failed before using it.
    if (!std::isfinite(number))
        Fail(kMemberNotFiniteFormat, PathOf(path, key));
    return number;
}

void FileMembers::Fail(const char* format, const std::string& memberPath)
{
    if (m_Failed)
        return;
    m_Failed = true;
    char text[512];
    // A message longer than 511 bytes is cut to fit, still terminated.
    std::snprintf(text, sizeof text, format, memberPath.c_str());
    m_Reason = text;
}
} // namespace Puppet
