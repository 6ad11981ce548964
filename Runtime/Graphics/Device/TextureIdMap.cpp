#include "Runtime/Graphics/Device/TextureIdMap.h"

#include "Runtime/Core/Logging/LogString.h"

TextureIdMap::TextureIdMap()
{
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kDeletedKey);
}

bool TextureIdMap::Set(TextureID id, void* record)
{
    if (IsMarker(id.m_ID) || !record)
    {
        ORVEL_LOG_ERROR("Texture ID map: refused to register a reserved texture ID or a null record");
        return false;
    }
    m_Map[id.m_ID] = record;
    return true;
}

void TextureIdMap::Erase(TextureID id)
{
    if (!IsMarker(id.m_ID))
        m_Map.erase(id.m_ID);
}

static TextureIdMap* s_TextureIdMap = nullptr;

void CreateTextureIdMap()
{
    // Lives for the rest of the process: back ends may still look textures up
    // during static destruction.
    if (!s_TextureIdMap)
        s_TextureIdMap = new TextureIdMap();
}

TextureIdMap* GetTextureIdMap()
{
    return s_TextureIdMap;
}
