#include "Plug-ins/Online/Netherby/ComponentDownload.h"

#include "Plug-ins/Online/Netherby/ComponentFolder.h"
#include "Plug-ins/Online/Netherby/InternetDownloadClient.h"

#include "Platform/Ravelin/ComponentSignature.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Registry.h"

#include <cstdio>
#include <memory>

namespace netherby {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The file's signature, from the file's address with ".sig" appended;
// empty when the server has none or it is longer than a signature file may be.
std::string FetchSignature(CInternetDownloadClient& client, const std::string& address)
{
    if (client.Get((address + ".sig").c_str()) != 0)
        return {};
    std::string signature;
    char block[kDownloadBlock];
    for (;;) {
        uint32_t n = 0;
        if (client.Read(block, sizeof block, &n) != 0 || signature.size() + n > kMaxSignatureFile)
            return {};
        if (n == 0)
            return signature;
        signature.append(block, n);
    }
}

// Writes the body of the open request into the file: 0, kReadFailed or
// kWriteFailed; *written counts the bytes.
int32_t CopyBody(CInternetDownloadClient& client, FILE* out, uint64_t& written)
{
    char block[kDownloadBlock];
    for (;;) {
        uint32_t n = 0;
        if (client.Read(block, sizeof block, &n) != 0)
            return kReadFailed;
        if (n == 0)
            return 0;
        if (std::fwrite(block, 1, n, out) != n)
            return kWriteFailed;
        written += n;
    }
}

} // namespace

std::string GetContentBaseAddress()
{
    win32::HKEY key = 0;
    std::string address;
    if (win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, kContentKey, 0, win32::KEY_READ, &key) == win32::ERROR_SUCCESS) {
        char value[kMaxContentAddress + 1] = {};
        uint32_t size = kMaxContentAddress, type = 0;
        if (win32::RegQueryValueExA(key, kContentValue, nullptr, &type, reinterpret_cast<uint8_t*>(value), &size) ==
                win32::ERROR_SUCCESS &&
            type == win32::REG_SZ)
            address = value;
        win32::RegCloseKey(key);
    }
    return address.empty() ? std::string(kDefaultContentAddress) : address;
}

int32_t DownloadFile(const std::string& address, const std::string& folder, std::vector<std::string>* waiting,
                     const std::string& publicKeyFile)
{
    const size_t cut = address.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? address : address.substr(cut + 1);
    if (name.empty() || name == "." || name == ".." || folder.empty())
        return kOutputNotOpened;
    std::string target = folder + "\\" + name;
    if (target.size() > kMaxPath - 1)
        target.resize(kMaxPath - 1);

    CInternetDownloadClient client;
    if (client.Status() != 0)
        return client.Status();
    const bool targetExists = win32::GetFileAttributesA(target.c_str()) != win32::INVALID_FILE_ATTRIBUTES;

    // Written under a name of its own until it is known to be good.
    char temporary[win32::MAX_PATH];
    if (!win32::CreateUniqueFileA((target + ".part-").c_str(), temporary))
        return kOutputNotOpened;
    std::unique_ptr<FILE, FileCloser> out(std::fopen(win32::ToNativePath(temporary).c_str(), "wb"));
    auto discard = [&](int32_t code) {
        out.reset();
        (void)win32::DeleteFileA(temporary);
        return code;
    };
    if (!out)
        return discard(kOutputNotOpened);
    if (client.Open() != 0)
        return discard(kRequestFailed);
    if (const int32_t got = client.Get(address.c_str()); got != 0)
        return discard(got == kServerHasNoFile ? kFileNotOnServer : kRequestFailed);

    uint64_t written = 0;
    int32_t result = CopyBody(client, out.get(), written);
    client.CloseRequest();
    if (std::fclose(out.release()) != 0 && result == 0)
        result = kWriteFailed;
    if (result == 0 && written == 0)
        result = kFileNotOnServer;
    if (result == 0) {
        const std::string signature = FetchSignature(client, address);
        std::string why = "the server has no signature for it";
        if (signature.empty() ||
            !ravelin::VerifyDetachedSignature(win32::ToNativePath(temporary), signature, publicKeyFile, &why)) {
            std::fprintf(stderr, "Netherby: %s is not installed: %s\n", address.c_str(), why.c_str());
            result = kDownloadRefused;
        }
    }
    client.Close();
    if (result != 0)
        return discard(result);

    bool placed = false;
    if (!targetExists) {
        placed = win32::MoveFileA(temporary, target.c_str());
    } else if (waiting) {
        const std::string pending = target + ".tmp";
        placed = win32::MoveFileExA(temporary, pending.c_str(), win32::MOVEFILE_REPLACE_EXISTING);
        if (placed)
            waiting->push_back(pending);
    } else {
        placed = win32::MoveFileExA(temporary, target.c_str(), win32::MOVEFILE_REPLACE_EXISTING);
    }
    return placed ? 0 : discard(kWriteFailed);
}

int32_t DownloadComponent(const std::string& baseAddress, const std::string& publicKeyFile)
{
    {
        CInternetDownloadClient client;
        if (client.Status() != 0)
            return client.Status();
    }
    std::string folder;
    if (const int32_t prepared = PrepareInstallFolder(folder); prepared != 0)
        return prepared;
    // A replacement that has to wait is left for the next load of the library.
    std::vector<std::string> waiting;
    if (const int32_t downloaded = DownloadFile(baseAddress + kLibraryFileName, folder, &waiting, publicKeyFile);
        downloaded != 0)
        return downloaded;
    return RegisterSharedLibrary(folder + "\\" + kLibraryFileName);
}

} // namespace netherby
