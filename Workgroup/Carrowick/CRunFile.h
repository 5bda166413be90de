// Local file objects of the transfer program: a path that also knows whether
// it is a file or a folder, its visible children, its content loaded whole,
// and its content type. CRunFileMi holds the content cache and the decisions;
// CRunFileMd answers them from the file system.
#pragma once

#include "Workgroup/Shared/CFilePath.h"

#include <cstdint>
#include <memory>
#include <string>

class CRunFileMi : public plt::CFilePath {
public:
    CRunFileMi() = default;
    explicit CRunFileMi(const char* path) : CFilePath(path) {}
    explicit CRunFileMi(std::string path) : CFilePath(std::move(path)) {}
    ~CRunFileMi() override = default;

    // The part after the last "\" (the whole path without one).
    virtual std::string FileName() const;
    virtual bool IsFile() const = 0;
    virtual bool IsFolder() const = 0;
    virtual bool ResolveShortcut() = 0;
    virtual bool IsVisible() const = 0;
    virtual std::string ContentType() const = 0;
    // The extension with its dot when it fits size with a terminator, else
    // "application/octet-stream" cut to size; answers the length written
    // (25 for the fallback).
    virtual uint32_t TypeKey(char* buffer, uint32_t size) const;
    // Reads the whole file into a new buffer of length + 1 bytes ending in 0;
    // null for an empty or unreadable file.
    virtual char* LoadContent() = 0;
    virtual uint32_t ContentLength();
    virtual void FreeContent();
    virtual int32_t ChildCount() const = 0;
    // The name of visible entry index into name (260 bytes); false when out
    // of range or when the name does not fit.
    virtual bool GetChild(int32_t index, char* name) const = 0;

    // The content, loaded on first use; null while none could be loaded.
    char* GetContent();
    // A new 260-byte buffer with the path (cut), or null for an empty path;
    // the caller frees it with delete[].
    char* CopyPath() const;

protected:
    std::unique_ptr<char[]> m_content;
    uint32_t m_contentLength = 0;
};

class CRunFileMd : public CRunFileMi {
public:
    using CRunFileMi::CRunFileMi;

    bool IsFile() const override;
    bool IsFolder() const override;
    bool ResolveShortcut() override;
    bool IsVisible() const override;
    // The registry's "Content Type" for the extension, else "application/binary".
    std::string ContentType() const override;
    char* LoadContent() override;
    int32_t ChildCount() const override;
    bool GetChild(int32_t index, char* name) const override;
};
