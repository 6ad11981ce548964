/*
 * Registers an expression's parameter change with the runtime's reflection, and fills all its
 * fields through one constructor.
 */
#include "Scripts/CharacterModel/Framework/ExpressionParam.h"

namespace Puppet
{
void ExpressionParam::Reflect(calvex::ClassBuilder<ExpressionParam>& r)
{
    r.Field("id", &ExpressionParam::id, calvex::FA::Public);
    r.Field("calc", &ExpressionParam::calc, calvex::FA::Public);
    r.Field("value", &ExpressionParam::value, calvex::FA::Public);
    r.Method(".ctor", &ExpressionParam::Ctor);
}

void ExpressionParam::Ctor(calvex::Ref<calvex::String> name, int32_t combination, float amount)
{
    // Moving the reference empties name, so it must not be read after this line.
    id = std::move(name);
    calc = combination;
    value = amount;
}
} // namespace Puppet
