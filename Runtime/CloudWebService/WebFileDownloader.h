#pragma once

#include "Runtime/CloudWebService/RestClient.h"
#include "Runtime/CloudWebService/RestDownloader.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <string>

namespace OrvelEngine::CloudWebService
{

// A file download of a cloud service: its own REST client, the body into the
// file, the response's entity tag compared with the request's
// "If-None-Match", and a script method called by name when done with
// (file name, entity tag, modified, response code). The script object is
// held by a handle until the downloader goes. Main thread.
class WebFileDownloader : public RestFileDownloader
{
public:
    WebFileDownloader();
    ~WebFileDownloader() override;

    // Also the file name the callback reports.
    bool SetFilePath(const std::string& path) override;
    void SetFileName(const std::string& name) { m_FileName = name; }
    void SetCallback(ScriptingObjectPtr target, const std::string& method);
    // Modified: the download succeeded, and no "If-None-Match" was sent, the
    // response carries no "ETag", or the two differ. The tag is the response's
    // when it succeeded or answered 304, else empty.
    void CheckETag();
    // Logs a script exception and goes no further.
    void InvokeCallback();

    WWWRestClient& GetClient() { return m_Client; }
    const std::string& GetETag() const { return m_ETag; }
    bool IsModified() const { return m_Modified; }
    const std::string& GetFileName() const { return m_FileName; }

private:
    WWWRestClient m_Client;
    std::string m_ETag;
    bool m_Modified = true;
    ScriptingGCHandle m_CallbackTarget{};
    std::string m_CallbackMethod;
    std::string m_FileName;
};

} // namespace OrvelEngine::CloudWebService
