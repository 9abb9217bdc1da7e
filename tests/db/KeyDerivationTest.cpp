#include "platform/db/KeyDerivation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <string>

namespace {

intake::CKey LibraryKey(const std::string& password, const intake::CSalt& salt, int rounds) {
    intake::CKey key{};
    // OpenSSL returns 1 on success. The key length asked for is the size of CKey, so both sides
    // yield the same number of bytes.
    EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                     salt.data(), static_cast<int>(salt.size()), rounds,
                                     static_cast<int>(key.size()), key.data()),
              1);
    return key;
}

// Passwords around the 64-byte HMAC block (a longer one is hashed first), and round counts
// around the first round, which is computed apart from the others.
TEST(KeyDerivation, AgreesWithTheCryptoLibrarysPbkdf2) {
    intake::CSalt salt{};
    for (size_t i = 0; i < salt.size(); ++i) {
        // Gives differing bytes, 0xF0, 0xE3, 0xD6 and so on; the cast keeps the low byte.
        salt[i] = static_cast<uint8_t>(0xF0 - 13 * i);
    }
    // The last password passes its length of 10, since building it from the literal alone would
    // stop at the zero byte after three characters.
    const std::string passwords[] = {"",
                                     "p",
                                     "p\xC3\xA4ssword",
                                     std::string(63, 'x'),
                                     std::string(64, 'y'),
                                     std::string(65, 'z'),
                                     std::string(300, '\xFF'),
                                     std::string("nul\0inside", 10)};
    for (const std::string& password : passwords) {
        for (const int rounds : {1, 2, 3, 1000, 64000}) {
            EXPECT_EQ(intake::DeriveKey(password, salt, static_cast<uint32_t>(rounds)),
                      LibraryKey(password, salt, rounds))
                << "password of " << password.size() << " bytes, " << rounds << " rounds";
        }
    }
}

// What the cache keeps of a password tells a guess apart only with this process's own random
// key: not the HMAC under the file's salt, which anyone holding the file knows.
TEST(KeyDerivation, TheCacheFingerprintsPasswordsUnderAKeyOfTheProcess) {
    intake::CSalt salt{};
    salt.fill(0x5A);
    const std::string password = "correct horse";
    intake::CSecret raw;
    intake::RawKeyText(password, salt, raw);
    const auto fingerprints = intake::CachedFingerprints();
    const auto holds = [&](const std::array<uint8_t, 20>& digest) {
        return std::find(fingerprints.begin(), fingerprints.end(), digest) != fingerprints.end();
    };
    std::array<uint8_t, 20> salted{};
    unsigned int size = 0;
    HMAC(EVP_sha1(), salt.data(), static_cast<int>(salt.size()),
         reinterpret_cast<const unsigned char*>(password.data()), password.size(), salted.data(),
         &size);
    EXPECT_FALSE(holds(salted));
    EXPECT_TRUE(holds(intake::SecretDigest(password)));
    // The key is still the one of the password and the salt, and served again from the cache.
    const size_t derivations = intake::KeyDerivationCount();
    intake::CSecret again;
    intake::RawKeyText(password, salt, again);
    EXPECT_EQ(again.Text(), raw.Text());
    EXPECT_EQ(intake::KeyDerivationCount(), derivations);
}

} // namespace
