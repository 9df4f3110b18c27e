#include "common/test_folder.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/test_paths.h"

namespace fs = std::filesystem;

TestFolder::TestFolder() {
    char pattern[] = "/tmp/qorvel_engine_XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    m_path = std::string(pattern) + "/";
}

TestFolder::~TestFolder() {
    std::error_code error;
    fs::remove_all(m_path, error);
}

std::string TestFolder::addFakeEngine(const std::string& name, const std::string& script) const {
    std::string full = m_path + name;
    fs::create_directories(fs::path(full).parent_path());
    fs::copy_file(FakeEnginePath(), full, fs::copy_options::overwrite_existing);
    std::ofstream(full + ".script") << script;
    return full;
}

std::string TestFolder::addStrictEngine(const std::string& name, const std::string& setup) const {
    std::string full = m_path + name;
    fs::create_directories(fs::path(full).parent_path());
    fs::copy_file(StrictEnginePath(), full, fs::copy_options::overwrite_existing);
    std::ofstream(full + ".script") << setup;
    return full;
}

namespace {

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> TestFolder::violations(const std::string& enginePath) {
    return LinesOf(enginePath + ".violations");
}

std::vector<std::string> TestFolder::received(const std::string& enginePath) { return LinesOf(enginePath + ".record"); }

void TestFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(m_path + name, std::ios::binary) << bytes;
}

std::string TestFolder::read(const std::string& name) const {
    std::ifstream in(m_path + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string Sqlite3(const std::string& database, const std::string& command) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        execlp("sqlite3", "sqlite3", database.c_str(), command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}
