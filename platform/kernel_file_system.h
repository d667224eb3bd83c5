#pragma once

#include <sys/statfs.h>
#include <sys/types.h>

#include <string>

namespace platform {

// The kernel's own file systems (/proc, /sys, devtmpfs, mqueue and the like): their files
// are views of the running system (memory, devices, settings), not stored data, so no
// colour file is read from or written to them. Known by the type that the file system
// reports, however the path to it is spelled.

// The file system of an open file or a path, with the device number of the file.
bool on_kernel_file_system(const struct statfs& file_system, dev_t device);

// The file or folder that a host path names; false when it cannot be looked at.
bool path_on_kernel_file_system(const std::string& path);

}  // namespace platform
