/*
 * Checks a file against a detached Ed25519 signature and a public key read from a PEM file. The
 * cheap checks come first: the signature's length, then the key, and only then is the whole file
 * read into memory and verified in one call. Each refusal leaves through Fail, which gives the
 * reason, and the owning pointers release what was opened on every path.
 */
#include "Platform/Ravelin/ComponentSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace ravelin {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Returns false so that a refusal is a single return statement; *why is written only on failure.
bool Fail(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool VerifyDetachedSignature(const std::string& file, std::string_view signature, const std::string& keyFile,
                             std::string* why)
{
    if (signature.size() != kEd25519SignatureBytes)
        return Fail(why, "the signature is not 64 bytes long");
    std::unique_ptr<FILE, FileCloser> keyIn(std::fopen(keyFile.c_str(), "rb"));
    if (!keyIn)
        return Fail(why, "the public key file cannot be read");
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_PUBKEY(keyIn.get(), nullptr, nullptr, nullptr));
    // A PEM file can hold another kind of public key, such as RSA, which would load without error;
    // the type test refuses it here.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return Fail(why, "the public key file holds no Ed25519 public key");

    std::unique_ptr<FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in)
        return Fail(why, "the downloaded file cannot be read");
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in.get())) > 0;) {
        // Tested before the block is added, so the buffer never holds more than the limit: exactly
        // 268435456 bytes pass, one more is refused.
        if (bytes.size() + n > kMaxSignedFileBytes)
            return Fail(why, "the downloaded file is too long to be checked");
        bytes.insert(bytes.end(), block, block + n);
    }
    // fread returns 0 at the end of the file and on an error alike; without this test a file read
    // only in part would go on to verification.
    if (std::ferror(in.get()))
        return Fail(why, "the downloaded file cannot be read");

    // Ed25519 signs the message itself, in one pass: no digest is named.
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Fail(why, "the signature cannot be checked");
    const int verified =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         bytes.data(), bytes.size());
    // EVP_DigestVerify answers 1 for a match, 0 for a mismatch and may answer a negative number
    // for other errors, so only 1 counts as success.
    return verified == 1 ? true : Fail(why, "the signature does not match the file");
}

} // namespace ravelin
