#pragma once

#include <string>
#include <string_view>

// The MD5 digest of bytes as 32 lower-case hexadecimal digits. For
// signatures a peer expects in this form, not for security.
std::string MD5Hex(std::string_view bytes);
