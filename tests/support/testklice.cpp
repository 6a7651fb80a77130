/*
 * Makes Ed25519 key pairs with libsodium and signs test data with them, so a test can play the
 * publisher of signed content.
 */
#include "support/testklice.h"

#include <sodium.h>

TestKlice TestKlice::nove() {
    // A negative result means libsodium could not start; both keys are then empty, which callers
    // can tell by their size.
    if (sodium_init() < 0)
        return {};
    TestKlice k;
    k.verejny.resize(crypto_sign_PUBLICKEYBYTES);
    k.tajny.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(k.verejny.data()),
                        reinterpret_cast<unsigned char*>(k.tajny.data()));
    return k;
}

QByteArray TestKlice::podepis(const QByteArray& data) const {
    QByteArray podpis(crypto_sign_BYTES, Qt::Uninitialized);
    // The length output is not needed, since the signature has a fixed size. tajny must be the
    // full key that nove() fills.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(podpis.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(tajny.constData()));
    return podpis;
}
