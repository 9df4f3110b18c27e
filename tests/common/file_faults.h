#pragma once
// Real file-system faults for tests of saving: a folder the writer may not write to, and a full
// disk. Each runs the test's body in a child process, whose exit code it returns.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// The exit code of a child that could not set up the fault (no mount rights here).
constexpr int kFaultUnavailable = 77;

inline int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs `body` as a user the file modes apply to: root ignores them, so a root test drops to
// "nobody". The folders the body uses must let that user pass.
inline int RunUnprivileged(const std::function<int()>& body) {
    return RunInChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kFaultUnavailable;
        return body();
    });
}

// Runs `body` with a tmpfs of `bytes` bytes mounted on `folder`, in a mount namespace of its own
// so nothing outside the child sees it. kFaultUnavailable when mounting is not allowed here.
inline int RunOnSmallDisk(const std::filesystem::path& folder, std::size_t bytes, const std::function<int()>& body) {
    return RunInChild([&] {
        if (unshare(CLONE_NEWNS) != 0) return kFaultUnavailable;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kFaultUnavailable;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return kFaultUnavailable;
        return body();
    });
}
