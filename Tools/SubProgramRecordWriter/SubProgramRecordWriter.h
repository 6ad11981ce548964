#pragma once

#include "Runtime/Shaders/Vesperine/ParserSubProgram.h"

#include <cstdint>
#include <string>
#include <vector>

// Lays out binary sub-program records for tests, benchmarks and fuzz seeds:
// word by word, or a whole record from the sub-program it should decode to.
class SubProgramRecordWriter
{
public:
    SubProgramRecordWriter& Word(uint32_t value);
    // The length word, the bytes, zero padding to a multiple of 4.
    SubProgramRecordWriter& String(const std::string& text);

    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

    // A record that decodes to sub (its binary index aside): the global
    // parameters as the first group, each constant buffer as a further one.
    static std::vector<uint8_t> Write(const Vesperine::ParserSubProgram& sub);

private:
    std::vector<uint8_t> m_Bytes;
};
