#pragma once
// The one folder a benchmark writes in: made unique with mkdtemp under TMPDIR (the system's
// temporary folder when TMPDIR is not set), so that two runs on one host, or a run from any
// folder, leave each other's files and the build tree alone; removed with everything in it when
// the benchmark ends. Data a run generates is made again by the next run. A child process of
// the benchmark ends with _exit, which leaves the folder to its parent.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class BenchScratch {
public:
    // The run's folder, made on first use.
    static const std::filesystem::path& Folder() {
        static const BenchScratch scratch;
        return scratch.m_path;
    }

private:
    BenchScratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorvel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        m_path = pattern;
    }
    ~BenchScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::filesystem::path m_path;
};
