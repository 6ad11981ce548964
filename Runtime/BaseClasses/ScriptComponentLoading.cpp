/*
 * Keeps one process-wide pointer to the installed table, not a copy, so the table must outlive its
 * use.
 */
#include "Runtime/BaseClasses/ScriptComponentLoading.h"

namespace
{
const ScriptComponentLoading* s_Loading = nullptr;
} // namespace

void SetScriptComponentLoading(const ScriptComponentLoading* loading)
{
    s_Loading = loading;
}

const ScriptComponentLoading* GetScriptComponentLoading()
{
    return s_Loading;
}
