#pragma once

#include "Runtime/Graphics/Device/Recording/GfxLog.h"

#include <string>

// Compares the device log of a run through the threaded client with the log
// of the same run on the device directly. The client answers some calls
// itself, so they never reach its device; both logs are compared without
// them:
// - the queries it answers from its mirrors (IsValidState, GetSRGBWrite);
// - a projection flip to the value the device already has (a device starts
//   unflipped);
// - the creation of state objects: the client makes the default ones once as
//   it attaches and answers a repeated request from its table, where a direct
//   run asks the device each time. A state object is named by its descriptor
//   (the payload of its creation record) instead of its number, so a draw
//   with other states still differs.
// Everything else must match record for record. The difference's record is
// the number of the direct log's record (from 0), or the number of records
// it has where it ended first.
GfxLogDifference CompareThreadedGfxLogTexts(const std::string& direct, const std::string& threaded);
