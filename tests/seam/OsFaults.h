#pragma once

namespace sw::test {

// How the file system under the file layer behaves, as the seam of platform/linux/OsCalls.h
// answers: each field one way a real driver was seen to differ from the kernel's own file systems.
// All off: every call goes to the system as it is.
struct OsFaults {
  int chmodError = 0;          // fchmod fails with this errno
  int chownError = 0;          // fchown fails with this errno
  bool chmodIgnored = false;   // fchmod reports success and changes nothing
  bool growthLost = false;     // a write reports every byte written, but none beyond the end lands
  bool firstByteLost = false;  // a write at the start stores a NUL in place of its first byte
  bool looksFuse = false;      // fstatfs says FUSE, a driver in user space
  // Names are looked up without regard to ASCII case, and a rename onto a name that differs from
  // the stored one only by case gives the entry the new spelling (exFAT, FAT).
  bool ignoresCase = false;
  // With ignoresCase: a name looked up in another spelling than the stored one gives the file
  // another inode number (fusefat and exfat-fuse number a file for each spelling asked for).
  bool numbersBySpelling = false;
};

// The faults in force; tests set them and ResetOsFaults clears them.
OsFaults& Faults();
void ResetOsFaults();

}  // namespace sw::test
