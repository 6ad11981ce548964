#include "Runtime/WebRequest/StatusHelper.h"

bool StatusHelper::IsError() const
{
    return m_StatusCode >= 400;
}

bool StatusHelper::IsFinalResponse() const
{
    return m_StatusCode != 100 && m_StatusCode != 101 && !IsRedirect();
}

bool StatusHelper::IsRedirect() const
{
    return m_StatusCode >= 300 && m_StatusCode <= 307 && m_StatusCode != 304 && m_StatusCode != 306;
}
