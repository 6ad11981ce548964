#pragma once

#include <string>

// Seeds of FuzzGIDataFiles: the builder's GI data files of a small lit
// system and probe set, each behind one byte naming its kind (0 iws, 1 vis,
// 2 caw, 3 rsc, 4 rgb, 5 ecm, 6 rpc, 7 pos), whole, truncated, with a length
// past the end and, for the kit records, a wrong tag and the next version.
// Written as "gidata-<kind>-<how>" into the folder; false with error on failure.
bool WriteGIDataSeeds(const std::string& folder, std::string& error);
