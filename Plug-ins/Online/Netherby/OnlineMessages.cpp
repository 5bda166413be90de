#include "Plug-ins/Online/Netherby/OnlineMessages.h"

namespace netherby {

namespace {

struct Message {
    int32_t code;
    const char* key;
};

// Values never change; a new code goes last.
constexpr Message kMessages[] = {
    {1, "This Netherby function is currently not enabled"},
    {2, "Netherby invalid data error"},
    {3, "Cannot perform this Netherby function because the Netherby Software is not initialized."},
    {4, "Netherby software not found"},
    {5, "Cannot download the new version of the Netherby software. There may be a network problem.  Please try "
        "again later or reinstall the software from your Nimb CD-ROM."},
    {6, "Invalid window identifier used by Netherby"},
    {7, "Not enough memory to use Netherby. Please free up some memory and try again."},
    {8, "Cannot connect to the Internet. Please make sure your system is set up to connect to the Internet, and try "
        "again."},
    {9, "Netherby is already running in another window"},
    {10, "Internal Netherby error"},
};

} // namespace

const char* MessageKeyOfCode(int32_t code)
{
    for (const Message& m : kMessages)
        if (m.code == code)
            return m.key;
    return kUnknownErrorKey;
}

} // namespace netherby
