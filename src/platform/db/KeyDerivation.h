#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace intake {

// The engine's key of an encrypted file: PBKDF2-HMAC-SHA1 of the password over the file's
// 16-byte salt, 64 000 rounds, 32 bytes (the engine's defaults, which its files rely on).
using CSalt = std::array<uint8_t, 16>;
using CKey = std::array<uint8_t, 32>;

CKey DeriveKey(std::string_view password, const CSalt& salt, uint32_t rounds = 64000);

// A buffer for a secret that is wiped when it goes.
class CSecret {
public:
    CSecret() = default;
    explicit CSecret(std::string text) : m_text(std::move(text)) {}
    ~CSecret();
    CSecret(const CSecret&) = delete;
    CSecret& operator=(const CSecret&) = delete;
    std::string& Text() { return m_text; }

private:
    std::string m_text;
};

// The engine's raw-key text "x'<key hex><salt hex>'" for a password and a salt. The key is
// derived once per password and salt and kept for the life of the process (a few entries, wiped
// at exit), so that opening a file again costs no new derivation; the cache holds the keys and
// a keyed digest of each password, never the password.
void RawKeyText(std::string_view password, const CSalt& salt, CSecret& out);

// A digest that tells two secrets apart without keeping either: HMAC-SHA1 under a key drawn at
// random for this process.
std::array<uint8_t, 20> SecretDigest(std::string_view secret);

// The fingerprints the cache keeps of its passwords (a test looks at them).
std::vector<std::array<uint8_t, 20>> CachedFingerprints();

// How many derivations the cache has run (a test looks at it).
size_t KeyDerivationCount();

// Wipes `size` bytes at `data` so that the compiler cannot leave the wipe out.
void WipeBytes(void* data, size_t size);

} // namespace intake
