/*
 * Gathers new content in a temporary file and puts it in place with one rename, so the target's
 * path names the old file until the new one is complete. The constructor makes the temporary,
 * Write or the taker of a released descriptor fills it, and Commit finishes. A recorded error
 * makes Commit refuse.
 */
#include "Platform/Host/Database/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

FileReplacement::FileReplacement(std::string target) : m_target(std::move(target))
{
    if (m_target.empty()) {
        m_error = "no file to save to";
        return;
    }
    // A name in the target's own directory keeps both on one file system, which rename needs.
    m_temp = m_target + ".XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        Fail(m_temp);
        // With no name left, the destructor has nothing to unlink.
        m_temp.clear();
        return;
    }
    struct stat existing {};
    // mkostemp creates the file as 0600, so a new target would otherwise be readable by its owner
    // alone.
    const mode_t mode = ::stat(m_target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
    (void)::fchmod(m_fd, mode);
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0 && !m_released)
        ::close(m_fd);
    if (!m_committed && !m_temp.empty())
        (void)::unlink(m_temp.c_str());
}

void FileReplacement::Fail(const std::string& what)
{
    // Keeps the first failure, since later ones tend to follow from it.
    if (m_error.empty())
        m_error = what + ": " + std::strerror(errno);
}

bool FileReplacement::Write(const uint8_t* bytes, size_t length)
{
    if (m_fd < 0 || m_released)
        return false;
    size_t done = 0;
    while (done < length) {
        const ssize_t w = ::write(m_fd, bytes + done, length - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            Fail(m_temp);
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from what was taken.
        done += size_t(w);
    }
    return true;
}

int FileReplacement::Release()
{
    m_released = m_fd >= 0;
    return m_fd;
}

bool FileReplacement::Commit()
{
    if (m_fd < 0 || !m_error.empty())
        return false;
    if (!m_released) {
        const bool synced = ::fsync(m_fd) == 0;
        if (!synced)
            Fail(m_temp);
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!synced || !closed)
            return false;
    }
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        Fail(m_target);
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace host
