/*
 * Fills a new gradient with its starting keys, mends bad key counts after a read, and instantiates
 * the header's Transfer template for five stream types, whose headers are included here. The three
 * readers end in RepairKeyCounts; the writer and the type tree builder do not.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

GradientNEW::GradientNEW()
{
    // The time of slot 0 stays 0 from the member initialisers, so the two white keys span the
    // whole range.
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
}

void GradientNEW::RepairKeyCounts()
{
    // Stored counts beyond the eight slots would index past them.
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Just r, g and b are copied, because slot 1's alpha belongs to alpha key 1, which may be
        // valid.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void GradientNEW::TransferWrite(BinaryStreamWriter& transfer)
{
    Transfer(transfer);
}

void GradientNEW::TransferRead(BinaryStreamReader& transfer)
{
    Transfer(transfer);
}

void GradientNEW::TransferSwappedRead(SwappedBinaryStreamReader& transfer)
{
    Transfer(transfer);
}

void GradientNEW::TransferSafeRead(TolerantBinaryReader& transfer)
{
    Transfer(transfer);
}

void GradientNEW::TransferTypeTree(TypeTreeBuilder& transfer)
{
    Transfer(transfer);
}
