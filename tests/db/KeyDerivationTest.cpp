/*
 * Compares DeriveKey with OpenSSL's PBKDF2 over HMAC-SHA1, for each pairing of the listed
 * passwords and round counts under one fixed salt.
 */
#include "platform/db/KeyDerivation.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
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

} // namespace
