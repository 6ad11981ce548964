#pragma once

#include "Runtime/Core/Strings/String.h"

// The URL with the user name and password of its authority taken out (the
// "user:password@" before the host); scheme, host, port, path, query and
// fragment stay as they are. The form a URL takes in console lines and
// error texts. Text without "://" is returned unchanged.
String URLWithoutCredentials(std::string_view url);
