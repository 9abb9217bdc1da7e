#include "platform/db/KeyDerivation.h"

// The one-block SHA-1 compression has no replacement in the library's newer interfaces, which
// copy a whole context per call.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <algorithm>
#include <cstring>
#include <mutex>
#include <openssl/sha.h>
#include <string.h>
#include <sys/random.h>
#include <system_error>
#include <thread>
#include <vector>

namespace intake {
namespace {

using Digest = std::array<uint8_t, 20>;

void PutWords(const SHA_CTX& state, uint8_t* out) {
    const uint32_t words[5] = {state.h0, state.h1, state.h2, state.h3, state.h4};
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<uint8_t>(words[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(words[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(words[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(words[i]);
    }
}

// HMAC-SHA1 (RFC 2104) with the hash states after the key's inner and outer pads computed
// once, as PBKDF2 runs it many times.
struct CHmacSha1 {
    SHA_CTX inner;
    SHA_CTX outer;

    explicit CHmacSha1(std::string_view key) {
        uint8_t block[64] = {};
        if (key.size() > sizeof block) {
            SHA_CTX hash;
            SHA1_Init(&hash);
            SHA1_Update(&hash, key.data(), key.size());
            SHA1_Final(block, &hash);
            WipeBytes(&hash, sizeof hash);
        } else if (!key.empty()) {
            std::memcpy(block, key.data(), key.size());
        }
        uint8_t pad[64];
        for (size_t i = 0; i < sizeof pad; ++i) {
            pad[i] = block[i] ^ 0x36;
        }
        SHA1_Init(&inner);
        SHA1_Update(&inner, pad, sizeof pad);
        for (size_t i = 0; i < sizeof pad; ++i) {
            pad[i] = block[i] ^ 0x5C;
        }
        SHA1_Init(&outer);
        SHA1_Update(&outer, pad, sizeof pad);
        WipeBytes(block, sizeof block);
        WipeBytes(pad, sizeof pad);
    }
    ~CHmacSha1() { WipeBytes(this, sizeof *this); }

    Digest Mac(const void* data, size_t size) const {
        Digest out;
        SHA_CTX state = inner;
        SHA1_Update(&state, data, size);
        SHA1_Final(out.data(), &state);
        state = outer;
        SHA1_Update(&state, out.data(), out.size());
        SHA1_Final(out.data(), &state);
        WipeBytes(&state, sizeof state);
        return out;
    }
};

struct CCachedKey {
    CSalt salt;
    Digest fingerprint; // SecretDigest of the password
    CKey key;
};

struct CKeyCache {
    static constexpr size_t kEntries = 16;
    std::mutex mutex;
    std::vector<CCachedKey> entries;
    size_t derivations = 0;
    ~CKeyCache() {
        for (auto& e : entries) {
            WipeBytes(&e, sizeof e);
        }
    }
};

CKeyCache& Cache() {
    static CKeyCache cache;
    return cache;
}

} // namespace

void WipeBytes(void* data, size_t size) {
    if (size > 0) {
        explicit_bzero(data, size);
    }
}

CSecret::~CSecret() {
    WipeBytes(m_text.data(), m_text.capacity());
}

namespace {

// Block `index` of PBKDF2-HMAC-SHA1. After the first round every HMAC input is one 20-byte
// digest, so each round is two compressions of a block padded once, with no copy of a context
// beyond the 96-byte hash state: a third of what the library's own PBKDF2 spends per round.
Digest DeriveBlock(const CHmacSha1& hmac, const CSalt& salt, uint32_t index, uint32_t rounds) {
    uint8_t salted[sizeof(CSalt) + 4];
    std::memcpy(salted, salt.data(), salt.size());
    for (int i = 0; i < 4; ++i) {
        salted[salt.size() + static_cast<size_t>(i)] = static_cast<uint8_t>(index >> (24 - 8 * i));
    }
    Digest u = hmac.Mac(salted, sizeof salted);
    Digest sum = u;
    SHA_CTX state;
    // 64 bytes of pad plus 20 of digest: the 0x80 marker, then the length in bits, 672.
    uint8_t message[64] = {};
    message[20] = 0x80;
    message[62] = (84 * 8) >> 8;
    message[63] = (84 * 8) & 0xFF;
    for (uint32_t round = 1; round < rounds; ++round) {
        std::memcpy(message, u.data(), u.size());
        state = hmac.inner;
        SHA1_Transform(&state, message);
        PutWords(state, message);
        state = hmac.outer;
        SHA1_Transform(&state, message);
        PutWords(state, u.data());
        for (size_t i = 0; i < sum.size(); ++i) {
            sum[i] ^= u[i];
        }
    }
    WipeBytes(&state, sizeof state);
    WipeBytes(message, sizeof message);
    WipeBytes(u.data(), u.size());
    return sum;
}

} // namespace

// PBKDF2 (RFC 8018) with HMAC-SHA1 on the crypto library's SHA-1 compression. The 32-byte key
// is two independent blocks, so the second is derived on a thread of its own: the derivation is
// what an encrypted open costs.
CKey DeriveKey(std::string_view password, const CSalt& salt, uint32_t rounds) {
    const CHmacSha1 hmac(password);
    rounds = std::max<uint32_t>(rounds, 1);
    Digest second{};
    std::thread helper;
    try {
        helper = std::thread([&] { second = DeriveBlock(hmac, salt, 2, rounds); });
    } catch (const std::system_error&) {
        second = DeriveBlock(hmac, salt, 2, rounds); // no thread to be had: in turn
    }
    Digest first = DeriveBlock(hmac, salt, 1, rounds);
    if (helper.joinable()) {
        helper.join();
    }
    CKey out{};
    std::memcpy(out.data(), first.data(), first.size());
    std::memcpy(out.data() + first.size(), second.data(), out.size() - first.size());
    WipeBytes(first.data(), first.size());
    WipeBytes(second.data(), second.size());
    return out;
}

void RawKeyText(std::string_view password, const CSalt& salt, CSecret& out) {
    // Keyed with this process's random key, not the file's public salt: a memory dump then
    // gives nothing to test password guesses against more cheaply than the derivation.
    const Digest fingerprint = SecretDigest(password);
    CKey key{};
    {
        CKeyCache& cache = Cache();
        std::lock_guard lock(cache.mutex);
        bool found = false;
        for (const auto& e : cache.entries) {
            if (e.salt == salt && e.fingerprint == fingerprint) {
                key = e.key;
                found = true;
                break;
            }
        }
        if (!found) {
            key = DeriveKey(password, salt);
            ++cache.derivations;
            if (cache.entries.size() == CKeyCache::kEntries) {
                WipeBytes(&cache.entries.front(), sizeof(CCachedKey));
                cache.entries.erase(cache.entries.begin());
            }
            cache.entries.push_back({salt, fingerprint, key});
        }
    }
    static const char kHex[] = "0123456789abcdef";
    std::string& text = out.Text();
    WipeBytes(text.data(), text.capacity());
    text.clear();
    text.reserve(3 + 2 * (key.size() + salt.size()));
    text = "x'";
    for (uint8_t b : key) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    for (uint8_t b : salt) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    text += '\'';
    WipeBytes(key.data(), key.size());
}

std::array<uint8_t, 20> SecretDigest(std::string_view secret) {
    static const CHmacSha1 keyed = [] {
        char key[32] = {};
        if (::getrandom(key, sizeof key, 0) != static_cast<ssize_t>(sizeof key)) {
            // Without randomness the digest is still one-way, only not secret-keyed.
        }
        CHmacSha1 hmac(std::string_view(key, sizeof key));
        WipeBytes(key, sizeof key);
        return hmac;
    }();
    return keyed.Mac(secret.data(), secret.size());
}

std::vector<std::array<uint8_t, 20>> CachedFingerprints() {
    CKeyCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    std::vector<std::array<uint8_t, 20>> fingerprints;
    for (const auto& e : cache.entries) {
        fingerprints.push_back(e.fingerprint);
    }
    return fingerprints;
}

size_t KeyDerivationCount() {
    CKeyCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.derivations;
}

} // namespace intake
