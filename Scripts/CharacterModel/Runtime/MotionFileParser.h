#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>
#include <string_view>

// The motion text format, read byte by byte. Lines end at a line feed or a
// carriage return; '#' starts a comment; '$' a directive ($fps=N with
// 5 < N < 121, $fadein=N and $fadeout=N with N ≥ 0, $fadein:NAME=N and
// $fadeout:NAME=N for one line, the last of several numbers counting, a
// repeated one-line directive replacing the earlier); a letter or '_' a
// parameter line NAME=v,v,… (tabs, spaces and commas separate; a byte that
// is none of these nor a number logs once and ends the line's values; a line
// without '=' is ignored). Every other byte is skipped. Numbers are an
// optional '-', digits and an optional '.' with digits, at least one digit
// in all, accumulated in double precision. Whole-number directive values
// saturate to the int range. Main thread only.
namespace Puppet
{
class KeyframeMotion;

namespace MotionFileParser
{
using Bytes = calvex::Array<uint8_t>;

// Parses a whole file; a null array raises NullReferenceException.
calvex::Ref<KeyframeMotion> Parse(const calvex::Ref<Bytes>& bytes);

// True when position + the text's length < size and the bytes there are the text's.
bool StartsWith(const uint8_t* bytes, int32_t size, int32_t position, std::string_view text);
// The number at position (reading no further than end); *next is the byte
// after it, or position itself when no number starts there.
double ReadNumber(const uint8_t* bytes, int32_t end, int32_t position, int32_t* next);
} // namespace MotionFileParser
} // namespace Puppet
