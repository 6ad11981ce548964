/*
 * Registers the matrix type with the runtime and allocates its elements; the allocation must
 * precede SetIdentity, which writes all 16 floats through the array.
 */
#include "Scripts/CharacterModel/Drawing/MatrixBuilder.h"

namespace Puppet
{
void MatrixBuilder::Reflect(calvex::ClassBuilder<MatrixBuilder>& r)
{
    r.Field("elements", &MatrixBuilder::elements, calvex::FA::Public);
    r.Method(".ctor", &MatrixBuilder::Ctor);
    r.Method("SetIdentity", &MatrixBuilder::SetIdentity);
    r.Method("Translate", &MatrixBuilder::Translate);
    r.Method("Scale", &MatrixBuilder::Scale);
}

void MatrixBuilder::Ctor()
{
    elements = calvex::Array<float>::New(kElementCount);
    SetIdentity();
}
} // namespace Puppet
