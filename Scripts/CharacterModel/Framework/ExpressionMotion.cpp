/*
 * Turns expression JSON into a list of parameter changes and applies that list to a model. Both
 * Load forms parse to a root and hand it to FromRoot, which adds one change per list element
 * through AddParam. LoadAll parses a combined file once and calls FromEntries for each name except
 * the default entry. Add and multiply changes are stored already relative to the default, so
 * UpdateParamExe needs only the value, the calc kind and the fade weight.
 */
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/JsonException.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <string>

namespace Puppet
{
namespace
{
// The key texts and calc words are ASCII.
std::u16string Key(const char* key)
{
    return std::u16string(key, key + std::char_traits<char>::length(key));
}

bool Has(const JsonValue& value, const char* key)
{
    // The kind is tested first, so `map` is touched only on a value that is one.
    return value.GetKind() == JsonValue::kMap && value.map->Contains(Key(key));
}

calvex::Ref<JsonValue> MemberOf(const JsonValue& value, const char* key)
{
    return value.Get(Key(key));
}

std::string_view BytesOf(const calvex::Ref<ExpressionMotion::Bytes>& bytes)
{
    if (bytes.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    // The view borrows the array's memory, so it must be used while the array is alive; both
    // callers parse it at once.
    return std::string_view(reinterpret_cast<const char*>(bytes->Elements()), bytes->Length());
}
} // namespace

void ExpressionMotion::Reflect(calvex::ClassBuilder<ExpressionMotion>& r)
{
    using FromBytes = calvex::Ref<ExpressionMotion> (*)(const calvex::Ref<Bytes>&);
    r.Field("params", &ExpressionMotion::params, calvex::FA::Public);
    r.Method(".ctor", &ExpressionMotion::Ctor);
    // Load is overloaded, so the cast picks the byte-array form; the text form is not registered.
    r.Method("Load", static_cast<FromBytes>(&ExpressionMotion::Load));
    r.Method("LoadAll", &ExpressionMotion::LoadAll);
    r.Method("FromEntries", &ExpressionMotion::FromEntries);
    r.Method("UpdateParamExe", &ExpressionMotion::UpdateParamExe, calvex::MA::Public | calvex::MA::Virtual);
}

void ExpressionMotion::Ctor()
{
    PuppetMotion::Ctor();
    params = Params::New();
}

calvex::Ref<ExpressionMotion> ExpressionMotion::Load(const calvex::Ref<Bytes>& bytes)
{
    return FromRoot(*JsonParser::ParseUtf8(BytesOf(bytes)));
}

calvex::Ref<ExpressionMotion> ExpressionMotion::Load(std::u16string_view text)
{
    return FromRoot(*JsonParser::Parse(text));
}

calvex::Ref<ExpressionMotion> ExpressionMotion::FromRoot(const JsonValue& root)
{
    calvex::Ref<ExpressionMotion> expression = calvex::New<ExpressionMotion>();
    expression->SetFadeIn(MemberOf(root, kSettingFadeInKey)->ToInt(kDefaultFadeMillis));
    expression->SetFadeOut(MemberOf(root, kSettingFadeOutKey)->ToInt(kDefaultFadeMillis));
    const calvex::Ref<JsonValue::Values> elements = MemberOf(root, kExpressionParamsKey)->ToList();
    // A null list gives an expression that has its fade times but changes nothing.
    for (int32_t i = 0; !elements.IsNull() && i < elements->Count(); ++i)
        expression->AddParam(*elements->At(i));
    return expression;
}

// The value is stored relative to the default: divided by it (a default of
// 0 counts as 1) for multiply, less it for add; set keeps it.
void ExpressionMotion::AddParam(const JsonValue& element)
{
    // Checked before anything is read, so the exception names the missing key, the id first when
    // both are absent.
    for (const char* key : {kSettingIdKey, kSettingValueKey})
        if (!Has(element, key))
            calvex::RaiseFormatted(calvex::ClassOf<JsonException>(), kExpressionMissingMemberFormat, key);
    float value = MemberOf(element, kSettingValueKey)->ToFloat();
    const calvex::Ref<calvex::String> calcWord = Has(element, kExpressionCalcKey)
                                                     ? MemberOf(element, kExpressionCalcKey)->ToText()
                                                     : calvex::Ref<calvex::String>();
    // An absent calc word becomes an empty view, which matches neither word below and so means
    // add, as does an unknown word.
    const std::u16string_view calc = calcWord.IsNull() ? std::u16string_view() : calcWord->View();
    // Presence is kept apart from the value because an absent default counts as 1 when multiplying
    // and as 0 when adding.
    const bool hasDef = Has(element, kExpressionDefKey);
    const float def = MemberOf(element, kExpressionDefKey)->ToFloat();
    int32_t combination = ExpressionParam::kAdd;
    if (calc == Key(kExpressionCalcMultiply))
    {
        combination = ExpressionParam::kMultiply;
        const float divisor = hasDef ? def : 1.0f;
        // A value of 3 with a default of 2 is stored as the factor 1.5; under add the same pair is
        // stored as 1.
        value /= divisor == 0.0f ? 1.0f : divisor;
    }
    else if (calc == Key(kExpressionCalcSet))
        combination = ExpressionParam::kSet;
    else
        value -= hasDef ? def : 0.0f;
    params->Add(calvex::New<ExpressionParam>(MemberOf(element, kSettingIdKey)->ToText(), combination, value));
}

calvex::Ref<OrderedMap> ExpressionMotion::LoadAll(const calvex::Ref<Bytes>& bytes)
{
    const calvex::Ref<JsonValue> root = JsonParser::ParseUtf8(BytesOf(bytes));
    const calvex::Ref<JsonValue> defaults = MemberOf(*root, kExpressionCombinedDefaultKey);
    calvex::Ref<OrderedMap> expressions = OrderedMap::New();
    const calvex::Ref<OrderedMap> members = root->ToMap();
    const std::u16string defaultKey = Key(kExpressionCombinedDefaultKey);
    for (int32_t i = 0; !members.IsNull() && i < members->Count(); ++i)
    {
        const calvex::Ref<calvex::String>& name = members->KeyAt(i);
        if (name->View() != defaultKey)
            expressions->Set(name, FromEntries(defaults, root->Get(name)));
    }
    return expressions;
}

// Each parameter adds the entry's value less the default entry's, walked
// from the last name to the first.
calvex::Ref<ExpressionMotion> ExpressionMotion::FromEntries(const calvex::Ref<JsonValue>& defaults,
                                                            const calvex::Ref<JsonValue>& entry)
{
    if (defaults.IsNull() || entry.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    calvex::Ref<ExpressionMotion> expression = calvex::New<ExpressionMotion>();
    expression->SetFadeIn(MemberOf(*entry, kExpressionCombinedFadeInKey)->ToInt(kDefaultFadeMillis));
    expression->SetFadeOut(MemberOf(*entry, kExpressionCombinedFadeOutKey)->ToInt(kDefaultFadeMillis));
    const calvex::Ref<JsonValue> values = MemberOf(*entry, kExpressionCombinedParamsKey);
    const calvex::Ref<JsonValue> base = MemberOf(*defaults, kExpressionCombinedParamsKey);
    const calvex::Ref<OrderedMap> names = values->ToMap();
    // A null map starts at −1 and runs no step. UpdateParamExe walks backwards too, so these
    // changes reach the model in the order of the names.
    for (int32_t i = names.IsNull() ? -1 : names->Count() - 1; i >= 0; --i)
    {
        const calvex::Ref<calvex::String>& name = names->KeyAt(i);
        // The kind test guards the map access. One missing name raises out of LoadAll, so no
        // expression of the file is returned.
        if (base->GetKind() != JsonValue::kMap || !base->map->Contains(name->View()))
            calvex::RaiseFormatted(calvex::ClassOf<JsonException>(), kExpressionNoDefaultFormat,
                                   name->ToUtf8().c_str());
        // 0.8 against a default of 0.3 is stored as an add of 0.5.
        const float value = values->Get(name)->ToFloat() - base->Get(name)->ToFloat();
        expression->params->Add(calvex::New<ExpressionParam>(name, ExpressionParam::kAdd, value));
    }
    return expression;
}

// The time and queue entry are unused: the result depends on the model's values, the stored
// changes and the fade weight.
void ExpressionMotion::UpdateParamExe(const calvex::Ref<PuppetModel>& model, int64_t, float fadeWeight,
                                      const calvex::Ref<MotionQueueEntry>&)
{
    if (model.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    for (int32_t i = params->Count() - 1; i >= 0; --i)
    {
        const ExpressionParam& param = *params->At(i);
        // A calc outside these three is passed over without touching the model.
        if (param.calc == ExpressionParam::kSet)
            model->SetParamFloat(param.id, param.value, fadeWeight);
        else if (param.calc == ExpressionParam::kAdd)
            model->AddToParamFloat(param.id, param.value, fadeWeight);
        else if (param.calc == ExpressionParam::kMultiply)
            model->MultParamFloat(param.id, param.value, fadeWeight);
    }
}
} // namespace Puppet
