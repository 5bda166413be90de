// Who Kestrum is: the persistent "Client-ID" of the user's installation,
// seeded from the computer's name, and the "User-Agent" header every
// resource manager sends by default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {

class DavResourceManager;

inline constexpr uint32_t kOsNameBufferSize = 200;
inline constexpr uint32_t kMachineNameBufferSize = 260;

// The "Client-ID" option, stored with the computer's name when missing.
bool GetClientID(std::string& identity);
// "COMPUTERNAME", else the system's name; at most 259 characters.
bool GetMachineName(std::string& name);
// Fills buffer with "OS" (cut to size - 1) and returns its full length, or
// fills "Win95/98" and returns 0 when the variable is not set.
uint32_t GetOSName(char* buffer, uint32_t size);
// product/version [language] (token os)
void BuildUserAgent(const std::string& product, const std::string& version, const std::string& language,
                    const std::string& libraryToken, std::string& userAgent);
// A new resource manager whose only default header is "User-Agent"; null
// when memory runs out.
std::unique_ptr<DavResourceManager> BuildDefaultHeaders(const std::string& product, const std::string& version,
                                                        const std::string& language, const std::string& libraryToken);

} // namespace kestrum
