#pragma once

#include "Platform/Calvex/Calvex.h"

// The base of every record class a model file's tags of 48 and above create:
// the reader makes an empty record (its constructor gives every field its
// default) and calls Read, which reads the record's fields in file order,
// a base class's fields first.
namespace Puppet
{
class PuppetReader;

class StreamRecord : public calvex::MObject
{
    CALVEX_CLASS(StreamRecord, calvex::MObject);

public:
    virtual void Read(const calvex::Ref<PuppetReader>& reader) = 0;
};
} // namespace Puppet
