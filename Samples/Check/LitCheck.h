#pragma once

#include "Samples/Check/LitExpectation.h"
#include "Samples/Check/PixelCheck.h"

#include <string>
#include <vector>

// A frame of the Lit sample against the colours worked out from its scene:
// each chosen pixel within the tolerance of its case (see LitCheck.cpp for
// the measured bounds). True when all are; the report holds one line per
// pixel off, then one line per case (pixels, largest difference).
bool CheckLitFrame(const LitScene& scene, const LitFrame& frame, const RgbImage& image,
                   std::vector<std::string>& report);
