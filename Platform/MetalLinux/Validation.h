#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mtl
{
// Misuse of the layer (the kind a validation layer catches) is reported
// here and the offending call does nothing. Without a handler a report is
// printed to stderr. Reports may come from the GPU thread.
using ValidationHandler = std::function<void(const std::string& message)>;
// Answers the handler that was installed before.
ValidationHandler SetValidationHandler(ValidationHandler handler);
void ReportValidation(const std::string& message);
// Every report since the process started.
int64_t ValidationReportCount();
} // namespace mtl
