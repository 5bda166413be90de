#include "Platform/Public/WBaseResourceAccess.h"

namespace {
const WBaseResourceAccess* gInnermost = nullptr;
}

WBaseResourceAccess::WBaseResourceAccess(const ResourceStampwise& file)
    : m_file(file.fNotSet ? std::string() : file.fPath.GetPlatformString()), m_outer(gInnermost)
{
    gInnermost = this;
}

WBaseResourceAccess::~WBaseResourceAccess()
{
    // Accessors die in reverse order of construction (they live on the stack).
    gInnermost = m_outer;
}

const SysFile* WBaseResourceAccess::GetResourceFile() const { return &m_file; }

const SysFile* WBaseResourceAccess::CurrentResourceFile()
{
    return gInnermost ? gInnermost->GetResourceFile() : nullptr;
}
