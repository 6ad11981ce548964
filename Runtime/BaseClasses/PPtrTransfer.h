#pragma once

#include <cstdint>

class BinaryStreamWriter;
class BinaryStreamReader;
class SwappedBinaryStreamReader;
class TolerantBinaryReader;
class PPtrRemapper;
class TypeTreeBuilder;

// How every pass transfers one persistent pointer held as an instance ID.
// Stored, it is "m_FileID" (int) then "m_PathID" (SInt64), 12 bytes without
// padding. Under kReadWriteFromSerializedFile the pair is the FileReference of
// the pointer's target, else the file ID is the instance ID and the path ID 0.
// The remap pass hands the ID to its functor; the type tree gets both nodes.
void TransferPPtr(int32_t& instanceID, BinaryStreamWriter& transfer);
void TransferPPtr(int32_t& instanceID, BinaryStreamReader& transfer);
void TransferPPtr(int32_t& instanceID, SwappedBinaryStreamReader& transfer);
void TransferPPtr(int32_t& instanceID, TolerantBinaryReader& transfer);
void TransferPPtr(int32_t& instanceID, PPtrRemapper& transfer);
void TransferPPtr(int32_t& instanceID, TypeTreeBuilder& transfer);
