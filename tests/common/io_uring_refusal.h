#pragma once
// A thread on which the kernel refuses io_uring, as a container's system-call filter does. The
// filter belongs to the thread and passes to the threads it starts from then on, never to the
// rest of the test program.
#include <linux/filter.h>
#include <linux/io_uring.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

// True when the kernel gives this thread an io_uring ring (a container's filter may refuse it
// everywhere: the tests of what needs a ring then have nothing to test).
inline bool KernelGivesIoUring() {
    io_uring_params params{};
    const long ring = syscall(__NR_io_uring_setup, 1, &params);
    if (ring < 0) return false;
    close(static_cast<int>(ring));
    return true;
}

// Makes io_uring_setup fail with EPERM on the calling thread and the threads it starts; false when
// the filter cannot be set.
inline bool RefuseIoUringOnThisThread() {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // No flags: the filter is this thread's alone.
    return syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}
