#pragma once

#include <sys/statfs.h>
#include <sys/types.h>

#include <vector>

namespace platform {

// The kernel's own file systems (/proc, /sys, devtmpfs, mqueue and the like): their files
// are views of the running system (memory, devices, settings), not stored data, so no
// colour file is read from or written to them. Known by the type that the file system
// reports, however the path to it is spelled.

// The file system of an open file or a path, with the device number of the file. The
// device folder is told apart from other memory file systems by the mount table;
// `ordinary_memory_devices`, when given, keeps the devices found to be other ones, so
// that the several looks of one open read the table once.
bool on_kernel_file_system(const struct statfs& file_system, dev_t device,
                           std::vector<dev_t>* ordinary_memory_devices = nullptr);

}  // namespace platform
