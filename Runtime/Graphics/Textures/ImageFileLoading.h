#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class ImageRef;
class Texture2D;

// Image files into textures and images into PNG files. A JPEG (first byte
// 0xFF) decodes into RGB24 and a PNG (first byte 0x89) into ARGB32, straight
// into the texture's own store, bottom row first; bytes neither decoder
// takes (none, a truncated PNG, another file type, a size the texture cannot
// have) give the texture an 8x8 RGB24 missing-image picture instead, a red
// question mark on white. Loading is main-thread work; encoding uses its own
// copy and may run on any thread.

// True with the decoded image or the missing-image picture (decoded, when
// given, tells which); false when the texture cannot be given a store, or
// when compress made it DXT5 (there is no compressor on this path: the device
// must report S3TC for that). With makeUnreadable the texture gives up its
// pixels once uploaded. A header declaring more pixels than the file's bytes
// can hold (ImageSizeFitsFile) counts as undecodable, before any store is made.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t byteCount, bool compress,
                          bool makeUnreadable, bool* decoded = nullptr);
// LoadImageIntoTexture, then on success mips and upload (DXT formats: upload only).
bool LoadImageAndApply(Texture2D& texture, const uint8_t* bytes, size_t byteCount, bool compress,
                       bool makeUnreadable);
// The most pixels an image file may declare per byte of the file: deflate packs at best about 1032
// bytes into one, and a one-bit PNG holds eight pixels to the byte. No JPEG comes near it.
constexpr uint64_t kMaxImagePixelsPerFileByte = 8256;
// Whether a width x height image could come from byteCount bytes of file.
bool ImageSizeFitsFile(int32_t width, int32_t height, size_t byteCount);
// Gives the texture a store of the size and format unless it has one
// already, and the view a decoder writes: the texture's level 0, or with
// compress an RGBA32 staging image in scratch. False when neither can be had.
bool PrepareTextureForDecode(Texture2D& texture, int32_t format, int32_t width, int32_t height, bool compress,
                             ImageRef& view, dynamic_array<uint8_t>& scratch);

// The image as a PNG appended to out: RGBA when its format has alpha, else
// RGB, other formats converted first. True when bytes were produced.
bool EncodeImageToPNG(const ImageRef& image, dynamic_array<uint8_t>& out);
// EncodeImageToPNG written to the file at path; false when either fails.
bool SaveImageAsPNG(const ImageRef& image, const char* path);
