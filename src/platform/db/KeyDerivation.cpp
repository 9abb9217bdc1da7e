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

uint32_t Rotate(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// SHA-1 (FIPS 180-4), the hash the engine's key derivation is defined on.
class CSha1 {
public:
    void Add(const uint8_t* data, size_t size) {
        m_length += size;
        while (size > 0) {
            const size_t take = std::min(size, 64 - m_used);
            std::memcpy(m_block + m_used, data, take);
            m_used += take;
            data += take;
            size -= take;
            if (m_used == 64) {
                Compress();
                m_used = 0;
            }
        }
    }

    Digest Finish() {
        const uint64_t bits = m_length * 8;
        const uint8_t pad = 0x80;
        Add(&pad, 1);
        const uint8_t zero = 0;
        while (m_used != 56) {
            Add(&zero, 1);
        }
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) {
            length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        }
        Add(length, 8);
        Digest out;
        for (int i = 0; i < 5; ++i) {
            for (int b = 0; b < 4; ++b) {
                out[static_cast<size_t>(4 * i + b)] = static_cast<uint8_t>(m_h[i] >> (24 - 8 * b));
            }
        }
        WipeBytes(m_block, sizeof m_block);
        return out;
    }

private:
    void Compress() {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            w[i] = static_cast<uint32_t>(m_block[4 * i]) << 24 |
                   static_cast<uint32_t>(m_block[4 * i + 1]) << 16 |
                   static_cast<uint32_t>(m_block[4 * i + 2]) << 8 | m_block[4 * i + 3];
        }
        for (int i = 16; i < 80; ++i) {
            w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t t = Rotate(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = Rotate(b, 30);
            b = a;
            a = t;
        }
        m_h[0] += a;
        m_h[1] += b;
        m_h[2] += c;
        m_h[3] += d;
        m_h[4] += e;
        WipeBytes(w, sizeof w);
    }

    uint32_t m_h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    uint8_t m_block[64] = {};
    size_t m_used = 0;
    uint64_t m_length = 0;
};

// HMAC-SHA1 (RFC 2104) with the key's pads computed once, as PBKDF2 runs it many times.
class CHmacSha1 {
public:
    explicit CHmacSha1(std::string_view key) {
        uint8_t block[64] = {};
        if (key.size() > 64) {
            CSha1 hash;
            hash.Add(reinterpret_cast<const uint8_t*>(key.data()), key.size());
            const Digest d = hash.Finish();
            std::memcpy(block, d.data(), d.size());
        } else if (!key.empty()) {
            std::memcpy(block, key.data(), key.size());
        }
        uint8_t pad[64];
        for (int i = 0; i < 64; ++i) {
            pad[i] = block[i] ^ 0x36;
        }
        m_inner.Add(pad, 64);
        for (int i = 0; i < 64; ++i) {
            pad[i] = block[i] ^ 0x5C;
        }
        m_outer.Add(pad, 64);
        WipeBytes(block, sizeof block);
        WipeBytes(pad, sizeof pad);
    }

    Digest Mac(const uint8_t* data, size_t size) const {
        CSha1 inner = m_inner;
        inner.Add(data, size);
        const Digest d = inner.Finish();
        CSha1 outer = m_outer;
        outer.Add(d.data(), d.size());
        return outer.Finish();
    }

private:
    CSha1 m_inner, m_outer;
};

struct CCachedKey {
    CSalt salt;
    Digest fingerprint; // HMAC-SHA1 of the password, keyed with the salt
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

using Block = std::array<uint8_t, 20>;

void PutWords(const SHA_CTX& state, uint8_t* out) {
    const uint32_t words[5] = {state.h0, state.h1, state.h2, state.h3, state.h4};
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<uint8_t>(words[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(words[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(words[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(words[i]);
    }
}

// The hash states after the password's inner and outer HMAC pads, shared by every round.
struct CPads {
    SHA_CTX inner;
    SHA_CTX outer;

    explicit CPads(std::string_view password) {
        uint8_t key[64] = {};
        if (password.size() > sizeof key) {
            SHA_CTX hash;
            SHA1_Init(&hash);
            SHA1_Update(&hash, password.data(), password.size());
            SHA1_Final(key, &hash);
            WipeBytes(&hash, sizeof hash);
        } else if (!password.empty()) {
            std::memcpy(key, password.data(), password.size());
        }
        uint8_t pad[64];
        for (size_t i = 0; i < sizeof pad; ++i) {
            pad[i] = key[i] ^ 0x36;
        }
        SHA1_Init(&inner);
        SHA1_Update(&inner, pad, sizeof pad);
        for (size_t i = 0; i < sizeof pad; ++i) {
            pad[i] = key[i] ^ 0x5C;
        }
        SHA1_Init(&outer);
        SHA1_Update(&outer, pad, sizeof pad);
        WipeBytes(key, sizeof key);
        WipeBytes(pad, sizeof pad);
    }
    ~CPads() { WipeBytes(this, sizeof *this); }
};

// Block `index` of PBKDF2-HMAC-SHA1. After the first round every HMAC input is one 20-byte
// digest, so each round is two compressions of a block padded once, with no copy of a context
// beyond the 96-byte hash state: a third of what the library's own PBKDF2 spends per round.
Block DeriveBlock(const CPads& pads, const CSalt& salt, uint32_t index, uint32_t rounds) {
    const uint8_t big[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                            static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    Block u;
    SHA_CTX state = pads.inner;
    SHA1_Update(&state, salt.data(), salt.size());
    SHA1_Update(&state, big, sizeof big);
    SHA1_Final(u.data(), &state);
    state = pads.outer;
    SHA1_Update(&state, u.data(), u.size());
    SHA1_Final(u.data(), &state);
    Block sum = u;
    // 64 bytes of pad plus 20 of digest: the 0x80 marker, then the length in bits, 672.
    uint8_t message[64] = {};
    message[20] = 0x80;
    message[62] = (84 * 8) >> 8;
    message[63] = (84 * 8) & 0xFF;
    for (uint32_t round = 1; round < rounds; ++round) {
        std::memcpy(message, u.data(), u.size());
        state = pads.inner;
        SHA1_Transform(&state, message);
        PutWords(state, message);
        state = pads.outer;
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
    const CPads pads(password);
    rounds = std::max<uint32_t>(rounds, 1);
    Block second{};
    std::thread helper;
    try {
        helper = std::thread([&] { second = DeriveBlock(pads, salt, 2, rounds); });
    } catch (const std::system_error&) {
        second = DeriveBlock(pads, salt, 2, rounds); // no thread to be had: in turn
    }
    Block first = DeriveBlock(pads, salt, 1, rounds);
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
    const CHmacSha1 keyed(
        std::string_view(reinterpret_cast<const char*>(salt.data()), salt.size()));
    const Digest fingerprint =
        keyed.Mac(reinterpret_cast<const uint8_t*>(password.data()), password.size());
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
    return keyed.Mac(reinterpret_cast<const uint8_t*>(secret.data()), secret.size());
}

size_t KeyDerivationCount() {
    CKeyCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.derivations;
}

} // namespace intake
