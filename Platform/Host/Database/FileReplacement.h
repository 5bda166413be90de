#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Writes a file by replacing it whole: the bytes go to a fresh temporary
// beside the target (created exclusively, never an existing file or a link)
// that takes the target's permissions when it replaces one, so a private file
// stays private, and is renamed over the target only once it is all on disk.
// A replacement that is not committed is removed.
class FileReplacement {
public:
    explicit FileReplacement(std::string target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The temporary's descriptor, or -1 when it could not be made (see Error).
    int Descriptor() const { return m_fd; }
    bool Write(const uint8_t* bytes, size_t length);
    // Hands the descriptor to a writer that closes it itself (fdopen's FILE).
    int Release();
    // Flushes the temporary to disk and renames it over the target; `Release`d
    // descriptors must have been flushed and closed by their writer.
    bool Commit();
    const std::string& Error() const { return m_error; }

private:
    void Fail(const std::string& what);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_released = false;
    bool m_committed = false;
    std::string m_error;
};

} // namespace host
