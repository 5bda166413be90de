// Test support: an Ed25519 key pair made at test time, its public half
// written as the PEM file a caller installs, and detached signatures made
// with its private half. Tests link OpenSSL's crypto library.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace ravelin::testing {

class SigningKey {
public:
    SigningKey()
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &m_key) != 1)
            throw std::runtime_error("no Ed25519 key pair");
        EVP_PKEY_CTX_free(context);
    }
    ~SigningKey() { EVP_PKEY_free(m_key); }
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // Writes the public half as a PEM SubjectPublicKeyInfo.
    void WritePublicKey(const std::string& path) const
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || PEM_write_PUBKEY(out, m_key) != 1)
            throw std::runtime_error("cannot write " + path);
        std::fclose(out);
    }

    // The 64 bytes of the detached signature of the bytes.
    std::string Sign(const std::string& bytes) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        size_t length = 64;
        std::string signature(length, '\0');
        if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
            throw std::runtime_error("cannot sign");
        signature.resize(length);
        return signature;
    }

    std::string SignFile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return Sign(bytes.str());
    }

private:
    EVP_PKEY* m_key = nullptr;
};

} // namespace ravelin::testing
