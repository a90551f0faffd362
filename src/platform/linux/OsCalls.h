#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cstdio>

// The calls through which the file layer creates, fills, renames and gives away files,
// and asks what a file system is. A build with SCRUBWARDEN_OS_SEAM takes them from its own
// definitions (the tests', which answer as the file systems that refuse or pretend do); every
// other build calls the system directly.
namespace sw::linuxfs::os {

#ifdef SCRUBWARDEN_OS_SEAM
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
ssize_t write(int fd, const void* data, size_t size);
ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                        unsigned flags);
int fstatfs(int fd, struct statfs* st);
int fstatat(int dirFd, const char* name, struct stat* st, int flags);
int openat(int dirFd, const char* name, int flags, mode_t mode = 0);
int renameat(int oldDirFd, const char* oldName, int newDirFd, const char* newName);
#else
using ::copy_file_range;
using ::fchmod;
using ::fchown;
using ::fstatat;
using ::fstatfs;
using ::openat;
using ::renameat;
using ::write;
#endif

}  // namespace sw::linuxfs::os
