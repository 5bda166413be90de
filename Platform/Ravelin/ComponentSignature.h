// Whether a downloaded copy of the web component may be installed: its
// bytes must carry a detached Ed25519 signature (RFC 8032, the 64 bytes of
// the signature as they are) made with the key whose public half the caller
// names, a PEM file of a SubjectPublicKeyInfo (RFC 8410) that was installed
// with the caller, never one that came with the download.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ravelin {

inline constexpr size_t kEd25519SignatureBytes = 64;
// The largest library file that is checked; a longer one is refused.
inline constexpr uint64_t kMaxSignedFileBytes = uint64_t(256) << 20;

// True only when the key file holds an Ed25519 public key and the signature
// verifies over the whole file. Otherwise false, with the reason in *why
// (may be null).
bool VerifyDetachedSignature(const std::string& nativeFile, std::string_view signature,
                             const std::string& nativePublicKeyFile, std::string* why);

} // namespace ravelin
