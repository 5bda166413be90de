// Access to a plug-in's own module file and resources. While an accessor
// lives, its file is the current resource file: the host reads resources
// and translates strings from that module first. Accessors nest; they live
// on the stack of one call on the host's thread.
#pragma once

#include "Platform/Public/ZelString.h"

#include <string>

class SysFile {
public:
    SysFile() = default;
    explicit SysFile(std::string path) : m_path(std::move(path)) {}
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

class WBaseResourceAccess {
public:
    // Where a module's resources are: its full path, and a flag set while no
    // path has been stored.
    struct ResourceStampwise {
        ZelString fPath;
        bool16 fNotSet = kTrue;
    };

    explicit WBaseResourceAccess(const ResourceStampwise& file);
    virtual ~WBaseResourceAccess();
    WBaseResourceAccess(const WBaseResourceAccess&) = delete;
    WBaseResourceAccess& operator=(const WBaseResourceAccess&) = delete;

    // The module file; its path is empty for a record marked not set.
    virtual const SysFile* GetResourceFile() const;

    // The file of the innermost live accessor, or null.
    static const SysFile* CurrentResourceFile();

private:
    SysFile m_file;
    const WBaseResourceAccess* m_outer;
};
