// Downloading a new copy of the web component's library into its folder.
//
// What is downloaded is code that the host will run, so it is installed
// only when it is signed: the file's detached Ed25519 signature is fetched
// from the file's address with ".sig" appended and must verify against the
// public key installed beside the plug-in. The file is written under a
// temporary name and takes its place only then: as the library when none
// is there, or under the library's name with ".tmp" appended, to wait for
// the next load, when one is. Anything else deletes it; no failure leaves a
// partial file or touches the library in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace netherby {

// Results of a download beyond those of the folder and the client.
inline constexpr int32_t kDownloadRefused = 5;    // not signed by the installed key, or no client
inline constexpr int32_t kFileNotOnServer = 105;  // the server has no such file, or sent nothing
inline constexpr int32_t kOutputNotOpened = 112;
inline constexpr int32_t kWriteFailed = 150;

inline constexpr uint32_t kDownloadBlock = 256;
// The longest signature file read; a signature is 64 bytes.
inline constexpr uint32_t kMaxSignatureFile = 4096;

// The library's file name in its folder.
inline constexpr const char* kLibraryFileName = "VeltraneWeb.dll";

// Where the base address of the downloads is set, and what is used without.
inline constexpr const char* kContentKey = "Software\\Veltrane\\Netherby";
inline constexpr const char* kContentValue = "ContentURL";
inline constexpr uint32_t kMaxContentAddress = 500;
inline constexpr const char* kDefaultContentAddress = "https://downloads.veltrane.example/netherby/";

// The base address from HKEY_CURRENT_USER, or the default when the key or
// value is missing or empty. The caller keeps it for the process.
std::string GetContentBaseAddress();

// Downloads address (whose last path component names the file) into the
// folder as above, checked with the public key file (native path). A file
// that has to wait is added to waiting when given, else it replaces the
// one in place. Answers 0, kFileNotOnServer, kDownloadRefused,
// kOutputNotOpened, kWriteFailed, or the client's codes (110, 116, 120-146,
// 10, 109).
[[nodiscard]] int32_t DownloadFile(const std::string& address, const std::string& folder,
                                   std::vector<std::string>* waiting, const std::string& publicKeyFile);

// The library from the base address into the component folder (prepared
// when missing), counted as a shared library. Its result, or the folder's.
[[nodiscard]] int32_t DownloadComponent(const std::string& baseAddress, const std::string& publicKeyFile);

} // namespace netherby
