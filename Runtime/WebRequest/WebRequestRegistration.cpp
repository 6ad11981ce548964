#include "Runtime/WebRequest/WebRequestRegistration.h"

#include "Runtime/Platform/iOS/HardwareReport.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/WebRequest/WebConnection.h"
#include "Runtime/WebRequest/iPhoneWWW.h"

namespace
{
// The report goes out as any script's post would; its answer is never read.
void* PostHardwareReport(const std::string& url, const std::string& body,
                         const std::vector<std::pair<std::string, std::string>>& headers)
{
    StringMap fields;
    for (const auto& [name, value] : headers)
        fields[String(name)] = String(value);
    return WWW::Create(url.c_str(), body.data(), int64_t(body.size()), fields, false, Hash128(), 0);
}

void ReleaseHardwareReportPost(void* transfer)
{
    static_cast<WWW*>(transfer)->Release();
}

constexpr HardwareReportTransfer kHardwareReportTransfer{&PostHardwareReport, &ReleaseHardwareReportPost};
} // namespace

void RegisterWebRequestSubsystem()
{
    SetWWWFactory(&CreateIPhoneWWW);
    InstallWebConnectionCalls();
    SetHardwareReportTransfer(&kHardwareReportTransfer);
}
