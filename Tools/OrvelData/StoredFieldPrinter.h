#pragma once

#include "Runtime/Transfer/TypeTree.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Where the stored bytes of an object stopped making sense.
struct StoredFieldError
{
    std::string field;   // dotted path of the field being read
    uint64_t offset = 0; // byte offset within the object
    const char* reason = nullptr;
};

// Renders an object's stored bytes field by field through its stored type
// tree: indented text lines, or one JSON value. swap: the bytes are of the
// other byte order. Never reads outside [bytes, bytes + size); on damaged
// data answers false with the field and offset, keeping what was rendered.
bool PrintStoredFields(TypeTreeIterator root, const uint8_t* bytes, size_t size, bool swap, bool json,
                       const std::string& indent, std::string& output, StoredFieldError& error);

// Appends text as a JSON string literal.
void AppendJsonString(std::string& output, const char* text, size_t length);
