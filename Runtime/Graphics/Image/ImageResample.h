#pragma once

#include "Runtime/Graphics/Image/ImageRef.h"

// Blit mode 3: high-quality resampling of the whole source onto the whole
// destination with filter kernels (Mitchell along an axis that shrinks, cubic
// B-spline otherwise; clamped edges; linear colour; alpha not premultiplied),
// through temporaries of one working format when the images are in others.
// False, with the destination unchanged, when no working format fits (half
// images, for example) or the resampler refuses.
bool ResampleImage(const ImageRef& source, const ImageRef& destination);
