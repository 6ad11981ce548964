/*
 * Runs the self-report program through the shell with several arguments and checks its exit
 * status, its merged output and whether the report itself was printed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{
struct Result
{
    int status;
    std::string out; // standard output and standard error
};

Result RunSelfReport(const std::string& arguments)
{
    const std::string command = std::string("'") + ORVEL_SELFREPORT_TOOL + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Result result{-1, ""};
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer;
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.out.append(buffer.data(), got);
    const int raw = pclose(pipe);
    // A shell that did not exit normally gives -1, the same value as a pipe that never opened; the
    // cases expect 0 or 2, so either one fails the test.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

TEST(SelfReportProgramTest, HelpAndBadUsageDoNotRunTheReport)
{
    struct Case
    {
        const char* arguments;
        int status;
        const char* said;
        // Checked both ways: a refused or help argument that still runs the report fails, and so
        // does a plain run without it.
        bool reports;
    };
    const Case cases[] = {
        {"", 0, "self-report", true},
        {"--help", 0, "Usage: orvel-selfreport", false},
        {"-h", 0, "Usage: orvel-selfreport", false},
        {"--bogus", 2, "--bogus", false},
        {"extra", 2, "extra", false},
    };
    for (const Case& c : cases)
    {
        const Result r = RunSelfReport(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << ":\n" << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.arguments << ":\n" << r.out;
        EXPECT_EQ(r.out.find("Memory after a workload") != std::string::npos, c.reports) << c.arguments;
    }
}
} // namespace
