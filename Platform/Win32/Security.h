// Access tokens, reduced to what membership tests need: the groups of the
// process's token as security identifiers with their attributes.
//
// An effective user ID of 0 holds the built-in Administrators group
// (S-1-5-32-544) enabled. A member of an administrative group (sudo, wheel,
// admin) without it holds the group for denial only, as a filtered token
// does: it names the group but grants none of its rights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

constexpr uint32_t SE_GROUP_MANDATORY = 0x00000001;
constexpr uint32_t SE_GROUP_ENABLED_BY_DEFAULT = 0x00000002;
constexpr uint32_t SE_GROUP_ENABLED = 0x00000004;
constexpr uint32_t SE_GROUP_USE_FOR_DENY_ONLY = 0x00000010;

inline constexpr const char* kAdministratorsSid = "S-1-5-32-544";
inline constexpr const char* kUsersSid = "S-1-5-32-545";

struct TokenGroup {
    std::string sid;
    uint32_t attributes = 0;
};

// The groups of the calling process's token.
std::vector<TokenGroup> GetTokenGroups();

// True when the groups hold the SID enabled; an entry for denial only, or
// one not enabled, grants nothing.
bool TokenGroupsGrant(const std::vector<TokenGroup>& groups, const std::string& sid);

// True when the file at the native path may be trusted as code of this
// account: a regular file (a link is not followed) owned by this account or
// the administrator that no other account may write.
bool IsFileGuardedFromOthers(const char* path);

// True when the native path names a regular file (a link is not followed)
// owned by this account.
bool IsOwnRegularFile(const char* path);

} // namespace win32
