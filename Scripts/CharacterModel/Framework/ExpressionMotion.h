#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Framework/ExpressionParam.h"
#include "Scripts/CharacterModel/Runtime/JsonValue.h"
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"
#include "Scripts/CharacterModel/Runtime/PuppetMotion.h"

// A facial expression: parameter changes that an expression queue fades in
// and keeps (it has no duration) until the next expression replaces it. Read
// from an expression's JSON file (keys in CharacterTexts.h), or by name from
// one combined file of every expression beside a default entry. Fade times
// that are not numbers are 1000. Each frame the changes are applied from the
// last to the first with the fade weight, so for one parameter the first
// listed wins. A parameter lacking its id or value, or a combined entry
// naming a parameter the default entry lacks, raises JsonException, as does
// a text the JSON reader refuses. Immutable once read. Main thread only.
namespace Puppet
{
class ExpressionMotion : public PuppetMotion
{
    CALVEX_CLASS(ExpressionMotion, PuppetMotion);

public:
    using Params = calvex::List<calvex::Ref<ExpressionParam>>;
    using Bytes = calvex::Array<uint8_t>;

    calvex::Ref<Params> params;

    void Ctor();

    // UTF-8 bytes; a null array raises NullReferenceException.
    static calvex::Ref<ExpressionMotion> Load(const calvex::Ref<Bytes>& bytes);
    static calvex::Ref<ExpressionMotion> Load(std::u16string_view text);
    // Every expression of a combined file by name, in the file's order.
    static calvex::Ref<OrderedMap> LoadAll(const calvex::Ref<Bytes>& bytes);
    static calvex::Ref<ExpressionMotion> FromEntries(const calvex::Ref<JsonValue>& defaults,
                                                     const calvex::Ref<JsonValue>& entry);

    void UpdateParamExe(const calvex::Ref<PuppetModel>& model, int64_t now, float fadeWeight,
                        const calvex::Ref<MotionQueueEntry>& entry) override;

private:
    static calvex::Ref<ExpressionMotion> FromRoot(const JsonValue& root);
    void AddParam(const JsonValue& element);
};
} // namespace Puppet
