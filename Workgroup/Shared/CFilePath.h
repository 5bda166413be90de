// plt::CFilePath: a local path as one text in the Windows form of
// Win32/Paths.h (ANSI code page, backslash-separated), with the file
// operations of the workgroup programs. Failures the callers must see throw
// gen::CError; the rest answer false.
#pragma once

#include "Workgroup/Shared/CError.h"

#include <cstdint>
#include <string>

namespace plt {

constexpr size_t kPathBufferSize = 260; // MAX_PATH, with the terminator

class IFilePath {
public:
    virtual ~IFilePath() = default;

    // Copies the path with its terminator into buffer (kPathBufferSize
    // bytes). A path that does not fit is not cut: buffer is left empty and
    // the result is false.
    virtual bool GetPathBuffer(char* buffer) const = 0;
    virtual const char* GetCString() const = 0;
    virtual std::string GetPath() const = 0;
    virtual bool IsSamePath(const IFilePath& other) const = 0;
    bool Equals(const IFilePath& other) const { return IsSamePath(other); }
    virtual bool GetRelativePath(const std::string& full, std::string& relative) const = 0;
    virtual void AppendPath(const std::string& component) = 0;
    virtual bool Exists() const = 0;
    virtual bool SetReadOnly(bool readOnly) = 0;
    virtual bool CopyTo(const IFilePath& target) const = 0;
    virtual void MoveTo(const IFilePath& target) = 0;
    virtual bool Delete() = 0;
    virtual bool CreateDirectories() = 0;
    virtual uint32_t OpenFileInApp() = 0;
    virtual void AppendUniquePath(const std::string& component) = 0;
};

class CFilePath : public IFilePath {
public:
    CFilePath() = default;
    explicit CFilePath(std::string path) : m_path(std::move(path)) {}
    explicit CFilePath(const char* path) : m_path(path ? path : "") {}
    CFilePath(const IFilePath& other) : m_path(other.GetPath()) {}
    CFilePath(const CFilePath&) = default;
    CFilePath& operator=(const CFilePath&) = default;

    bool GetPathBuffer(char* buffer) const override;
    const char* GetCString() const override { return m_path.c_str(); }
    std::string GetPath() const override { return m_path; }

    // Both paths without one trailing backslash, compared with EqualNoCase.
    bool IsSamePath(const IFilePath& other) const override;

    // When this path exists and full lies below it (case-insensitively),
    // relative is the rest of full and the result true; relative is cleared
    // first.
    bool GetRelativePath(const std::string& full, std::string& relative) const override;

    // Adds one backslash (unless the path ends with one) and component.
    // Throws kErrorPathIsFile when the path names an existing file.
    void AppendPath(const std::string& component) override;

    bool Exists() const override;

    // Sets or clears only the read-only attribute; false when the attributes
    // cannot be read.
    bool SetReadOnly(bool readOnly) override;

    // Copies the file over the target (an existing file is replaced).
    bool CopyTo(const IFilePath& target) const override;

    // Moves the file to the target, then names the target. A move that fails
    // throws -GetLastError and leaves the path as it was.
    void MoveTo(const IFilePath& target) override;

    bool Delete() override;

    // Creates each folder along the path; the result is that of creating
    // the whole path, so false when it already existed. Empty: false.
    bool CreateDirectories() override;

    // Opens the file in its application; above 32 on success. Empty: 0.
    // Throws kErrorPathIsFile when the system cannot open it.
    uint32_t OpenFileInApp() override;

    // AppendPath, then the first of path, path1, path2 ... that does not
    // exist (the number after any extension: report.txt1).
    void AppendUniquePath(const std::string& component) override;

private:
    std::string m_path;
};

} // namespace plt
