#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <memory>

class QCollator;

// The Czech collation the lists sort and compare by, letter case ignored; made once.
const QCollator& ceskakolace();

// Works out in the background, once, what the first sort by a text column would otherwise wait for (the
// collator and the check of its order of plain ASCII, about fifteen milliseconds).
void pripravceskeklice();

// The places of many texts in Czech order, as porovnejcesky orders them: each text's collation sort key
// is made into one block shared by all, the keys are sorted once, and equal texts share a place. Empty
// values (null) come first and share the place 0.
class Ceskeklice {
public:
    explicit Ceskeklice(qsizetype pocet);
    ~Ceskeklice();
    Ceskeklice(const Ceskeklice&) = delete;
    Ceskeklice& operator=(const Ceskeklice&) = delete;

    // The values in the order of their rows.
    void pridej(QStringView text);
    void pridejutf8(QByteArrayView text);
    void pridejprazdny();

    // The place of each value added, in the order they were added.
    QList<int> poradi() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
