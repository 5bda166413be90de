#include "Platform/Win32/Security.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace win32 {

namespace {

bool IsAdministrativeGroup(gid_t gid)
{
    struct group g;
    struct group* found = nullptr;
    char buffer[4096];
    if (getgrgid_r(gid, &g, buffer, sizeof buffer, &found) != 0 || !found || !g.gr_name)
        return false;
    return std::strcmp(g.gr_name, "sudo") == 0 || std::strcmp(g.gr_name, "wheel") == 0 ||
           std::strcmp(g.gr_name, "admin") == 0;
}

} // namespace

std::vector<TokenGroup> GetTokenGroups()
{
    std::vector<TokenGroup> groups;
    constexpr uint32_t kOn = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    groups.push_back({kUsersSid, kOn});
    if (geteuid() == 0) {
        groups.push_back({kAdministratorsSid, kOn});
        return groups;
    }
    int n = getgroups(0, nullptr);
    std::vector<gid_t> gids(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        n = getgroups(n, gids.data());
    bool adminMember = IsAdministrativeGroup(getegid());
    for (int i = 0; i < n && !adminMember; ++i)
        adminMember = IsAdministrativeGroup(gids[static_cast<size_t>(i)]);
    if (adminMember)
        groups.push_back({kAdministratorsSid, SE_GROUP_USE_FOR_DENY_ONLY});
    return groups;
}

bool TokenGroupsGrant(const std::vector<TokenGroup>& groups, const std::string& sid)
{
    for (const auto& g : groups)
        if (g.sid == sid && (g.attributes & SE_GROUP_ENABLED) && !(g.attributes & SE_GROUP_USE_FOR_DENY_ONLY))
            return true;
    return false;
}

bool IsFileGuardedFromOthers(const char* path)
{
    struct stat st{};
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnRegularFile(const char* path)
{
    struct stat st{};
    return ::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace win32
