#pragma once

// Steps of a test that change what the test process must keep (its mounts, its
// capabilities, its limits) run in a child process, which takes the changes with it.
// The steps report by their exit status, since a child must not report to the test
// framework itself.

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace isolated_child {

// The exit status of steps that cannot be taken here (no right to mount, say): the test
// is skipped.
constexpr int skipped = 77;

// Runs `steps` in a child process: their result is the child's exit status, -1 when the
// child ended otherwise (by a signal).
inline int run(const std::function<int()>& steps) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(steps());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Gives the calling process mounts of its own, which go with it.
inline bool private_mounts() {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Mounts a message-queue file system of the process's own at `folder` (after
// private_mounts). It is one of the kernel's own file systems, and one whose files are
// regular files that an open can make, as it can in the device folder; so a test can
// see whether an open refused there left a file behind without touching /dev.
inline bool mount_queue_folder(const std::string& folder) {
    return unshare(CLONE_NEWIPC) == 0 && mount("tintarium-test", folder.c_str(), "mqueue", 0, nullptr) == 0;
}

// Makes /dev read-only for the process (after private_mounts): a test that opens names
// there cannot leave a file in the real device folder, whatever the program does.
inline bool read_only_device_folder() {
    return mount("/dev", "/dev", nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
           mount(nullptr, "/dev", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Takes from the process, and from every program it starts, root's right to read and
// write past permission bits, so that a file of mode 222 can be written but not read, as
// for an ordinary user (who has no such right to give up).
inline bool give_up_access_override() {
    if (geteuid() != 0) return true;
    const std::initializer_list<int> rights = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    for (int right : rights)
        if (prctl(PR_CAPBSET_DROP, right, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[2]{};
    if (syscall(SYS_capget, &header, sets) != 0) return false;
    for (int right : rights) {
        const unsigned bit = 1u << (right % 32);
        sets[right / 32].effective &= ~bit;
        sets[right / 32].permitted &= ~bit;
        sets[right / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, sets) == 0;
}

}  // namespace isolated_child
