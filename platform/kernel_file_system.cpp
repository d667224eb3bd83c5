#include "platform/kernel_file_system.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace platform {

namespace {

using FileSystemType = decltype(std::declval<struct statfs&>().f_type);

bool kernel_file_system_type(FileSystemType type) {
    constexpr FileSystemType configfs = 0x62656570, fusectl = 0x65735543, mqueue = 0x19800202;
    switch (type) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case SELINUX_MAGIC:
        case SMACK_MAGIC:
        case AAFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case RDTGROUP_SUPER_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
        case BPF_FS_MAGIC:
        case BINFMTFS_MAGIC:
        case DEVPTS_SUPER_MAGIC:
        case BINDERFS_SUPER_MAGIC:
        case NSFS_MAGIC:
        case USBDEVICE_SUPER_MAGIC:
        case OPENPROM_SUPER_MAGIC:
        case XENFS_SUPER_MAGIC:
        case configfs:
        case fusectl:
        case mqueue:
            return true;
        default:
            return false;
    }
}

// devtmpfs, the folder of the device files, reports the type of an ordinary memory file
// system (tmpfs); the mount table names it by its own type.
bool devtmpfs_device(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        // "id parent major:minor root mount-point options [optional fields] - type source ..."
        std::istringstream fields(line);
        std::string id, parent, numbers, field;
        fields >> id >> parent >> numbers;
        unsigned major_number = 0, minor_number = 0;
        if (std::sscanf(numbers.c_str(), "%u:%u", &major_number, &minor_number) != 2) continue;
        if (makedev(major_number, minor_number) != device) continue;
        while (fields >> field && field != "-") {
        }
        std::string type;
        if (fields >> type && type == "devtmpfs") return true;
    }
    return false;
}

}  // namespace

bool on_kernel_file_system(const struct statfs& file_system, dev_t device,
                           std::vector<dev_t>* ordinary_memory_devices) {
    if (kernel_file_system_type(file_system.f_type)) return true;
    if (file_system.f_type != TMPFS_MAGIC) return false;
    // The device folder's file system is mounted once and keeps its device number, so a
    // device found to be another one stays another one.
    if (ordinary_memory_devices && std::find(ordinary_memory_devices->begin(), ordinary_memory_devices->end(),
                                             device) != ordinary_memory_devices->end())
        return false;
    if (devtmpfs_device(device)) return true;
    if (ordinary_memory_devices) ordinary_memory_devices->push_back(device);
    return false;
}

}  // namespace platform
