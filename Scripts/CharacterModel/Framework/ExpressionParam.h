#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// One parameter change of an expression: the parameter's name, how the value
// combines with the parameter's (kSet, kAdd or kMultiply) and the value,
// already taken relative to the parameter's default as the file gave it.
namespace Puppet
{
class ExpressionParam : public calvex::MObject
{
    CALVEX_CLASS(ExpressionParam, calvex::MObject);

    static constexpr int32_t kSet = 0;
    static constexpr int32_t kAdd = 1;
    static constexpr int32_t kMultiply = 2;

    calvex::Ref<calvex::String> id;
    int32_t calc;
    float value;

    void Ctor(calvex::Ref<calvex::String> name, int32_t combination, float amount);
};
} // namespace Puppet
