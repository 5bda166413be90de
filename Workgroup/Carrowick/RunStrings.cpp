#include "Workgroup/Carrowick/RunStrings.h"

#include <atomic>

namespace {

std::atomic<RunStringLoader> gLoader{nullptr};

constexpr RunText kEnglish[] = {
    {7139, "Check Conflict "},
    {7140, "Upload "},
    {7141, "Make Collection "},
    {7142, "Download "},
    {7144, "Check Existence"},
    {7148, "Abnormal Termination "},
    {7149, "GB"},
    {7150, "MB"},
    {7151, "KB"},
    {7152, "Unauthorized"},
    {7153, "No such resource"},
    {7154, "No content"},
    {7155, "Permission Denied"},
    {7156, "Locked elsewhere"},
    {7157, "Locked by other"},
    {7158, "Locked exclusively"},
    {7159, "Locked shared"},
    {7160, "Lock revoked"},
    {7161, "No such replica"},
    {7162, "Would clobber locked"},
    {7163, "Would clobber modified"},
    {7164, "Would clobber current"},
    {7165, "No such parent"},
    {7166, "No mount point"},
    {7167, "Can't mount parent"},
    {7168, "Can't mount child"},
    {7169, "Mount points differ"},
    {7170, "Not in Kestrum"},
    {7171, "Collection already exists"},
    {7172, "Non collection already exists"},
    {7173, "Can't capture unless current"},
    {7174, "Illegal URL"},
    {7175, "There was a problem contacting the server.  Please check your proxy settings."},
    {7176, "Server busy"},
    {7177, "Redirect"},
    {7178, "The server reported that it had an internal error."},
    {7179, "Database failure"},
    {7180, "Disk failure"},
    {7181, "Memory failure"},
    {7182, "Network failure"},
    {7183, "Configuration error"},
    {7184, "Client name error"},
    {7185, "Request error"},
    {7186, "File open failure"},
    {7187, "Bad parameter passed"},
    {7188, "Can't find mount point folder"},
    {7189, "File not found"},
    {7190, "Folder not found"},
    {7191, "Item was not a folder"},
    {7192, "Can't resolve alias"},
    {7193, "Can't open options file"},
    {7194, "Can't create alias"},
    {7195, "Can't open resource fork"},
    {7196, "File already Exists"},
    {7197, "No mount point root"},
    {7198, "Illegal mount name"},
    {7200, "Resource missing"},
    {7201, "Can't create folder"},
    {7202, "Encoding error"},
    {7203, "Mount point root missing"},
    {7204, "Non specific error"},
    {7205, "Answer too large"},
    {7299, "Not DAV resource"},
};

} // namespace

void SetRunStringLoader(RunStringLoader loader) { gLoader = loader; }

std::string RunString(uint32_t id)
{
    if (RunStringLoader loader = gLoader.load()) {
        std::string text = loader(id);
        if (!text.empty())
            return text;
    }
    for (const RunText& s : kEnglish)
        if (s.id == id)
            return s.text;
    return {};
}

std::span<const RunText> RunEnglishTexts() { return kEnglish; }

uint32_t ResultMessageID(int32_t result)
{
    if (result >= 2 && result <= 23)
        return static_cast<uint32_t>(result + 7150);
    if (result >= -6666 && result <= -6642)
        return static_cast<uint32_t>(result + 13840);
    if (result == -6641)
        return 7299;
    if (result >= -6640 && result <= -6637)
        return static_cast<uint32_t>(result + 13840);
    if (result == -6636)
        return 7205;
    if (result == -1)
        return 7204;
    return 0;
}

std::string ResultMessage(int32_t result)
{
    uint32_t id = ResultMessageID(result);
    return id ? RunString(id) : std::string();
}
