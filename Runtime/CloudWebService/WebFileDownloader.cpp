#include "Runtime/CloudWebService/WebFileDownloader.h"

#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace OrvelEngine::CloudWebService
{

WebFileDownloader::WebFileDownloader()
{
    m_Client.SetDownloader(this);
}

WebFileDownloader::~WebFileDownloader()
{
    m_Client.SetDownloader(nullptr);
    if (m_CallbackTarget != 0)
        FreeScriptingGCHandle(m_CallbackTarget);
}

bool WebFileDownloader::SetFilePath(const std::string& path)
{
    m_FileName = path;
    return RestFileDownloader::SetFilePath(path);
}

void WebFileDownloader::SetCallback(ScriptingObjectPtr target, const std::string& method)
{
    if (m_CallbackTarget != 0)
        FreeScriptingGCHandle(m_CallbackTarget);
    m_CallbackTarget = target != nullptr ? NewScriptingGCHandle(target) : 0;
    m_CallbackMethod = method;
}

void WebFileDownloader::CheckETag()
{
    // A failed download stored nothing, so nothing was modified; nor does it
    // report its tag, which names a body that was not kept (a caller sending
    // it back would hear 304 for a file it never got). A 304's tag names the
    // file that is there.
    m_Modified = !HasFailed();
    const std::string* etag = m_Client.GetResponseHeader("ETag");
    if (etag == nullptr || (HasFailed() && m_Client.GetResponseCode() != 304))
        return;
    m_ETag = *etag;
    const std::string* sent = m_Client.GetRequestHeader("If-None-Match");
    if (sent != nullptr && *sent == m_ETag)
        m_Modified = false;
}

void WebFileDownloader::InvokeCallback()
{
    ScriptingObjectPtr target =
        m_CallbackTarget != 0 ? GetScriptingGCHandleTarget(m_CallbackTarget) : nullptr;
    if (target == nullptr || m_CallbackMethod.empty())
        return;
    ScriptingInvocation invocation(target, m_CallbackMethod.c_str());
    if (invocation.method.IsNull())
        return;
    invocation.arguments.AddString(m_FileName.c_str());
    invocation.arguments.AddString(m_ETag.c_str());
    invocation.arguments.AddBoolean(m_Modified);
    invocation.arguments.AddInt(int32_t(m_Client.GetResponseCode()));
    invocation.InvokeLogged();
}

} // namespace OrvelEngine::CloudWebService
