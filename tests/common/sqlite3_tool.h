#pragma once
// Runs Debian's sqlite3 tool on a database file, as a person would check what the program
// stored, and gives what it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::string RunSqlite3(const std::filesystem::path& database, const std::string& command) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp("sqlite3", "sqlite3", database.c_str(), command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}
