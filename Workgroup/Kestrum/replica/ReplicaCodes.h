// Kestrum result codes produced by the replica database and its layers.
#pragma once

namespace replica {

inline constexpr int kOk = 0;
inline constexpr int kNoMountPoint = 16;        // no mount point covers the URL, path, name or folder
inline constexpr int kMountsParent = 17;        // would contain an existing mount point
inline constexpr int kMountsChild = 18;         // would lie inside an existing mount point
inline constexpr int kMountPointsDiffer = 19;   // the name or id belongs to another mount point
inline constexpr int kNoRecord = 20;            // not under Kestrum control
inline constexpr int kNoFreeId = -1;
inline constexpr int kIllegalUrl = -6666;
inline constexpr int kDatabaseFailure = -6661;
inline constexpr int kDiskFailure = -6660;
inline constexpr int kMemoryFailure = -6659;
inline constexpr int kFileOpenFailure = -6654;
inline constexpr int kBadParameter = -6653;
inline constexpr int kNoMountPointRoot = -6643;
inline constexpr int kIllegalMountName = -6642;
inline constexpr int kNoLocalName = -6638;
inline constexpr int kNoRootToSuggest = -6637;

} // namespace replica
