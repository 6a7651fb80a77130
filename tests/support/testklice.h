#pragma once

#include <QByteArray>

// An Ed25519 key pair made for one test, so no secret is ever built into the tests.
struct TestKlice {
    QByteArray verejny; // 32 bytes
    QByteArray tajny;   // 64 bytes

    static TestKlice nove();
    // The 64-byte detached signature of data.
    QByteArray podepis(const QByteArray& data) const;
};
