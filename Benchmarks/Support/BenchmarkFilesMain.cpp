// orvel_benchmarks: every benchmark file of Benchmarks/ in one program. Each file whose benchmarks
// the filter selects runs in a child process of its own, one after the other in name order, so its
// set-up and state meet no other file's. Naming files runs only those.
#include "Benchmarks/Support/BenchmarkFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
const char kUsage[] = "usage: orvel_benchmarks [FILE...] [--benchmark_... options]\n"
                      "Runs the benchmarks of every file of Benchmarks/ that --benchmark_filter selects\n"
                      "(all without one), each file in a process of its own; FILE (a file's base name,\n"
                      "as ArchiveBenchmark) runs only the files named. --benchmark_out takes the\n"
                      "benchmarks of one file.\n\n";

// Counts what a filter selects and runs nothing: the library reports the context first and runs
// only if that report succeeds.
class CountingReporter : public benchmark::BenchmarkReporter
{
public:
    CountingReporter() : m_Null(nullptr)
    {
        SetOutputStream(&m_Null);
        SetErrorStream(&m_Null);
    }
    bool ReportContext(const Context&) override { return false; }
    void ReportRuns(const std::vector<Run>&) override {}

private:
    std::ostream m_Null;
};

// The filter the library will apply: the last --benchmark_filter=, else its environment variable.
std::string FilterOf(int argc, char** argv)
{
    const char prefix[] = "--benchmark_filter=";
    const char* environment = std::getenv("BENCHMARK_FILTER");
    std::string filter = environment != nullptr ? environment : "";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, sizeof(prefix) - 1) == 0)
            filter = argv[i] + sizeof(prefix) - 1;
    return filter;
}

// Whether an argument starts with `prefix`.
bool HasOption(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

// The exit status of a child, 128 + the signal's number when one ended it.
int Wait(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Whether `filter` selects any of the file's benchmarks, asked of a child that registers them.
bool Selects(const std::string& file, const std::string& filter)
{
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0)
    {
        benchmark_files::RegisterFile(file);
        CountingReporter counter;
        _exit(benchmark::RunSpecifiedBenchmarks(&counter, filter) > 0 ? 0 : 1);
    }
    return child > 0 && Wait(child) == 0;
}

// Runs the file's entry in a child, with the options; returns its exit status.
int RunFile(const std::string& file, std::vector<char*> arguments)
{
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0)
    {
        benchmark_files::RegisterFile(file);
        arguments.push_back(nullptr);
        std::exit(benchmark_files::MainOf(file)(int(arguments.size()) - 1, arguments.data()));
    }
    if (child < 0)
    {
        std::perror("orvel_benchmarks: fork");
        return 1;
    }
    return Wait(child);
}
} // namespace

int main(int argc, char** argv)
{
    if (HasOption(argc, argv, "--help") || (argc > 1 && std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        benchmark::PrintDefaultHelp();
        return 0;
    }
    // A benchmark registered past BENCHMARK and BENCHMARK_TEMPLATE would run in every file's process.
    CountingReporter counter;
    if (benchmark::RunSpecifiedBenchmarks(&counter, ".") > 0)
    {
        std::fputs("orvel_benchmarks: benchmarks registered outside BENCHMARK and BENCHMARK_TEMPLATE; "
                   "use those (or benchmark_files::Add)\n",
                   stderr);
        return 1;
    }
    const std::vector<std::string> names = benchmark_files::Names();
    std::vector<std::string> named;
    std::vector<char*> options = {argv[0]};
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] == '-')
            options.push_back(argv[i]);
        else if (std::find(names.begin(), names.end(), argv[i]) != names.end())
            named.push_back(argv[i]);
        else
        {
            std::fprintf(stderr, "orvel_benchmarks: no benchmark file %s; the files:\n", argv[i]);
            for (const std::string& name : names)
                std::fprintf(stderr, "  %s\n", name.c_str());
            return 2;
        }
    }
    std::vector<std::string> files = named;
    if (named.empty())
    {
        const std::string filter = FilterOf(argc, argv);
        for (const std::string& name : names)
            if (Selects(name, filter))
                files.push_back(name);
        if (files.empty())
        {
            std::fprintf(stderr, "orvel_benchmarks: no benchmark matches '%s'\n", filter.c_str());
            return 1;
        }
    }
    // Each file's process would write the output file anew.
    if (files.size() > 1 && HasOption(argc, argv, "--benchmark_out="))
    {
        std::fputs("orvel_benchmarks: --benchmark_out takes the benchmarks of one file: name it, or narrow "
                   "--benchmark_filter\n",
                   stderr);
        return 2;
    }
    int failed = 0;
    for (const std::string& file : files)
    {
        const int status = RunFile(file, options);
        if (status != 0)
        {
            std::fprintf(stderr, "orvel_benchmarks: %s exited with status %d\n", file.c_str(), status);
            failed = failed != 0 ? failed : status;
        }
    }
    return failed;
}
