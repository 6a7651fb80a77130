#include "app/mrizky/filtr.h"

#include "app/mrizky/editovatelnymodel.h"
#include "util/ceskeklice.h"
#include "util/mista.h"
#include "util/velkyblok.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QDateTime datumztextu(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

bool jecislo(QMetaType typ) {
    switch (typ.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The text in small letters when it is ASCII, else null: ASCII text is sought in ASCII rows byte by byte.
QByteArray asciimalym(const QString& text) {
    QByteArray ascii(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return {};
        ascii[i] = char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    return ascii;
}

// Whether the packed text holds hledany (ASCII, small letters) in any case; nothing when the text is not
// ASCII, whose letters may fold to ASCII ones (the Kelvin sign to k) and are left to QString.
std::optional<bool> obsahujeascii(QByteArrayView text, QByteArrayView hledany) {
    bool nalezeno = false;
    const qsizetype n = text.size(), k = hledany.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c & 0x80)
            return std::nullopt;
        if (nalezeno || i + k > n)
            continue;
        qsizetype j = 0;
        while (j < k) {
            char z = text[i + j];
            if (z >= 'A' && z <= 'Z')
                z = char(z + ('a' - 'A'));
            if (z != hledany[j])
                break;
            ++j;
        }
        nalezeno = j == k;
    }
    return nalezeno;
}

} // namespace

int porovnejcesky(const QString& a, const QString& b) {
    return ceskakolace().compare(a, b);
}

bool stejnecesky(const QString& a, const QString& b) {
    return porovnejcesky(a, b) == 0;
}

Tfiltr::Tfiltr(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // The kind of a column is read from the rows of the statement that ran last.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, &Tfiltr::zapomen);
    connect(this, &QAbstractItemModel::modelReset, this, &Tfiltr::zapomen);
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, &Tfiltr::zapomen);
}

void Tfiltr::zapomen() {
    m_zdroj = qobject_cast<const Teditovatelnymodel*>(sourceModel());
    m_posledniporadi = nullptr;
    m_druhy.clear();
    m_desetinne.clear();
    m_sloupce.clear();
    m_poradi.clear();
}

void Tfiltr::setFiltrovanaPole(const QStringList& pole) {
    m_pole = pole;
    zmenenfiltr();
}

void Tfiltr::setFiltr(const QString& text) {
    if (text == m_filtr)
        return;
    m_filtr = text;
    m_filtrascii = asciimalym(text);
    zmenenfiltr();
}

void Tfiltr::setFiltrPole(const QString& pole, const QString& text) {
    if (text == m_filtrpole.value(pole))
        return;
    if (text.isEmpty()) {
        m_filtrpole.remove(pole);
        m_filtrpoleascii.remove(pole);
    } else {
        m_filtrpole.insert(pole, text);
        m_filtrpoleascii.insert(pole, asciimalym(text));
    }
    zmenenfiltr();
}

// Qt would hide and show the rows one run of neighbours at a time, each run a change of its own for the
// model and the grid: on a large list with the matches spread, tens of thousands of them. The rows are
// put in place at once instead, in the order and with the current row that the row-by-row change gives.
void Tfiltr::zmenenfiltr() {
    QAbstractItemModel* zdroj = sourceModel();
    if (!zdroj) {
        invalidateRowsFilter();
        Q_EMIT filtrZmenen();
        return;
    }
    const int radku = zdroj->rowCount();
    m_prijate.assign(radku, 0);
    const Hledanifiltru h = hledani();
    for (int r = 0; r < radku; ++r)
        m_prijate[r] = prijima(r, h) ? 1 : 0;
    m_zmena = true;
    const auto konec = qScopeGuard([this] {
        m_zmena = false;
        m_prijate.clear();
        m_predchozi.clear();
    });
    Q_EMIT predzmenou();

    // The rows that stay keep their order; the rows that come back follow equal ones, in the list's order.
    if (sortColumn() >= 0) {
        m_predchozi.assign(radku, 0);
        int misto = 0;
        for (int p = 0; p < rowCount(); ++p) {
            const int r = mapToSource(index(p, 0)).row();
            if (r >= 0 && r < radku && m_prijate[r])
                m_predchozi[r] = ++misto;
        }
        for (int r = 0; r < radku; ++r)
            if (m_prijate[r] && m_predchozi[r] == 0)
                m_predchozi[r] = ++misto;
    }
    invalidate();
    // The rows are mapped while the order above holds.
    rowCount();
    Q_EMIT filtrZmenen();
}

bool Tfiltr::zustane(int sourceRow) const {
    return m_zmena && sourceRow >= 0 && sourceRow < int(m_prijate.size()) && m_prijate[sourceRow];
}

int Tfiltr::sloupecPole(const QString& pole) const {
    const auto it = m_sloupce.constFind(pole);
    if (it != m_sloupce.cend())
        return *it;
    int sloupec = -1;
    if (auto* sql = qobject_cast<QSqlQueryModel*>(sourceModel()))
        sloupec = sql->record().indexOf(pole);
    m_sloupce.insert(pole, sloupec);
    return sloupec;
}

bool Tfiltr::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_zmena && !sourceParent.isValid() && sourceRow >= 0 && sourceRow < int(m_prijate.size()))
        return m_prijate[sourceRow];
    return prijimaradek(sourceRow);
}

Tfiltr::Hledanifiltru Tfiltr::hledani() const {
    Hledanifiltru h;
    for (auto it = m_filtrpole.cbegin(); it != m_filtrpole.cend(); ++it) {
        const auto ascii = m_filtrpoleascii.constFind(it.key());
        h.kazde.push_back({sloupecPole(it.key()), &it.value(), &*ascii});
    }
    if (!m_filtr.isEmpty())
        for (const QString& pole : m_pole)
            h.nektere.push_back({sloupecPole(pole), &m_filtr, &m_filtrascii});
    return h;
}

bool Tfiltr::prijimaradek(int sourceRow) const {
    return prijima(sourceRow, hledani());
}

bool Tfiltr::prijima(int sourceRow, const Hledanifiltru& h) const {
    for (const Hledani& k : h.kazde)
        if (!obsahuje(sourceRow, k))
            return false;
    if (h.nektere.empty())
        return true;
    for (const Hledani& n : h.nektere)
        if (obsahuje(sourceRow, n))
            return true;
    return false;
}

bool Tfiltr::obsahuje(int sourceRow, const Hledani& h) const {
    if (h.sloupec < 0)
        return false;
    // Packed text is read where it lies, without a value of its own per row; a null holds nothing.
    QByteArrayView utf8;
    if (m_zdroj && m_zdroj->textfiltruradku(sourceRow, h.sloupec, utf8)) {
        if (utf8.isEmpty())
            return false;
        if (!h.ascii->isNull())
            if (const std::optional<bool> nalezeno = obsahujeascii(utf8, *h.ascii))
                return *nalezeno;
    }
    const QModelIndex i = sourceModel()->index(sourceRow, h.sloupec);
    return sourceModel()->data(i).toString().contains(*h.text, Qt::CaseInsensitive);
}

Tfiltr::Druh Tfiltr::druhSloupce(int sloupec) const {
    const auto it = m_druhy.constFind(sloupec);
    if (it != m_druhy.cend())
        return *it;
    Druh druh = Druh::text;
    if (auto* sql = qobject_cast<QSqlQueryModel*>(sourceModel())) {
        const QMetaType typ = sql->record().field(sloupec).metaType();
        if (jecislo(typ)) {
            druh = Druh::cislo;
            m_desetinne.insert(sloupec, typ.id() == QMetaType::Double || typ.id() == QMetaType::Float);
        } else if (typ.id() == QMetaType::QDateTime || typ.id() == QMetaType::QDate) {
            druh = Druh::datum;
        } else {
            // SQLite keeps dates as ISO text: a column whose first filled value reads as one is a date.
            for (int r = 0; r < sql->rowCount(); ++r) {
                const QVariant v = sql->data(sql->index(r, sloupec));
                if (v.isNull() || v.toString().isEmpty())
                    continue;
                if (v.typeId() == QMetaType::QString && datumztextu(v.toString()).isValid())
                    druh = Druh::datumtext;
                break;
            }
        }
    }
    m_druhy.insert(sloupec, druh);
    return druh;
}

QVariant Tfiltr::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return QSortFilterProxyModel::data(index, role);
    const Druh druh = druhSloupce(index.column());
    if (role == Qt::TextAlignmentRole)
        return druh == Druh::cislo ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                   : QSortFilterProxyModel::data(index, role);
    const QVariant v = QSortFilterProxyModel::data(index, role);
    if (v.isNull())
        return v;
    // Sizes are decimals of two places whichever engine returns them (a number, or text on PostgreSQL).
    if (druh == Druh::cislo && m_desetinne.value(index.column()))
        return QLocale().toString(v.toDouble(), 'f', 2);
    // Dates in the Czech way, short enough for their columns.
    if (druh == Druh::datum || druh == Druh::datumtext) {
        const QDateTime datum = druh == Druh::datum ? v.toDateTime() : datumztextu(v.toString());
        if (datum.isValid())
            return datum.toString(QStringLiteral("d.M.yyyy H:mm"));
    }
    return v;
}

namespace {

// The place of a date on one scale: its local date and time of day. Invalid dates come before every
// valid one, as QDateTime orders them.
std::optional<qint64> casovyklic(const QDateTime& d) {
    if (!d.isValid())
        return std::nullopt;
    const QDateTime mistni = d.timeSpec() == Qt::LocalTime ? d : d.toLocalTime();
    return mistni.date().toJulianDay() * 86400000 + mistni.time().msecsSinceStartOfDay();
}

// The program's own dates in SQLite text ("2026-12-13T09:20:17.123") read without the general parser.
std::optional<qint64> klicisotextu(const QString& text) {
    const qsizetype n = text.size();
    if (n != 19 && n != 23)
        return casovyklic(datumztextu(text));
    auto cislice = [&](int od, int pocet, int& hodnota) {
        hodnota = 0;
        for (int i = od; i < od + pocet; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            hodnota = hodnota * 10 + (c - u'0');
        }
        return true;
    };
    int r = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    const bool tvar = cislice(0, 4, r) && text[4] == u'-' && cislice(5, 2, m) && text[7] == u'-' &&
                      cislice(8, 2, d) && text[10] == u'T' && cislice(11, 2, h) && text[13] == u':' &&
                      cislice(14, 2, mi) && text[16] == u':' && cislice(17, 2, s) &&
                      (n == 19 || (text[19] == u'.' && cislice(20, 3, ms)));
    const QDate datum(r, m, d);
    if (!tvar || !datum.isValid() || h > 23 || mi > 59 || s > 59)
        return casovyklic(datumztextu(text));
    return datum.toJulianDay() * 86400000 + ((h * 60 + mi) * 60 + s) * 1000 + ms;
}

} // namespace

const QList<int>* Tfiltr::poradi(int sloupec) const {
    // Asked twice per comparison while sorting: the column of the last answer is answered at once.
    if (m_posledniporadi && sloupec == m_poslednisloupec && m_zdroj && m_verzeporadi == m_zdroj->verze())
        return m_posledniporadi;
    if (!m_zdroj || sortRole() != Qt::DisplayRole)
        return nullptr;
    if (m_verzeporadi != m_zdroj->verze()) {
        m_poradi.clear();
        m_verzeporadi = m_zdroj->verze();
    }
    auto it = m_poradi.find(sloupec);
    if (it == m_poradi.end())
        it = m_poradi.insert(sloupec, spocitejporadi(sloupec));
    m_poslednisloupec = sloupec;
    m_posledniporadi = &*it;
    return m_posledniporadi;
}

QList<int> Tfiltr::spocitejporadi(int sloupec) const {
    const int radku = sourceModel()->rowCount();
    const Druh druh = druhSloupce(sloupec);
    if (druh == Druh::text) {
        // Text kept packed goes to the keys as it is, without a value of its own per row.
        Ceskeklice klice(radku);
        QByteArrayView utf8;
        for (int r = 0; r < radku; ++r) {
            if (m_zdroj && m_zdroj->textradku(r, sloupec, utf8)) {
                klice.pridejutf8(utf8);
                continue;
            }
            const QVariant v = sourceModel()->data(sourceModel()->index(r, sloupec), sortRole());
            if (v.isNull())
                klice.pridejprazdny();
            else
                klice.pridej(v.toString());
        }
        return klice.poradi();
    }
    // Per row: empty, then the key of its kind. Empty cells come first, as the database sorts NULL.
    std::vector<char> prazdne(radku, 0);
    Velkyvektor<double> cisla;
    Velkyvektor<std::optional<qint64>> casy;
    if (druh == Druh::cislo)
        cisla.resize(radku);
    else
        casy.resize(radku);
    for (int r = 0; r < radku; ++r) {
        // A packed date gives its place without a QDateTime, whose local time looks the time zone up.
        qint64 klic = 0;
        if (druh == Druh::datum && m_zdroj && m_zdroj->casradku(r, sloupec, klic)) {
            casy[r] = klic;
            continue;
        }
        const QVariant v = sourceModel()->data(sourceModel()->index(r, sloupec), sortRole());
        if (v.isNull()) {
            prazdne[r] = 1;
            continue;
        }
        switch (druh) {
        case Druh::cislo:
            cisla[r] = v.toDouble();
            break;
        case Druh::datum:
            casy[r] = casovyklic(v.toDateTime());
            break;
        case Druh::datumtext:
            casy[r] = klicisotextu(v.toString());
            break;
        case Druh::text:
            break;
        }
    }
    auto mensi = [&](int a, int b) {
        if (prazdne[a] || prazdne[b])
            return prazdne[a] && !prazdne[b];
        switch (druh) {
        case Druh::cislo:
            return cisla[a] < cisla[b];
        case Druh::datum:
        case Druh::datumtext:
        case Druh::text:
            break;
        }
        return casy[a] < casy[b];
    };
    return mistapodle(radku, mensi);
}

bool Tfiltr::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (const QList<int>* mista = poradi(left.column())) {
        const int a = mista->at(left.row()), b = mista->at(right.row());
        if (a != b || m_predchozi.empty())
            return a < b;
        // Equal values keep the order worked out before the change, whichever way the column is sorted.
        const int pa = m_predchozi[left.row()], pb = m_predchozi[right.row()];
        return sortOrder() == Qt::AscendingOrder ? pa < pb : pa > pb;
    }
    const QVariant a = sourceModel()->data(left, sortRole());
    const QVariant b = sourceModel()->data(right, sortRole());
    // Empty cells come first, as the database sorts NULL.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    switch (druhSloupce(left.column())) {
    case Druh::cislo:
        return a.toDouble() < b.toDouble();
    case Druh::datum:
        return a.toDateTime() < b.toDateTime();
    case Druh::datumtext:
        return datumztextu(a.toString()) < datumztextu(b.toString());
    case Druh::text:
        break;
    }
    return porovnejcesky(a.toString(), b.toString()) < 0;
}
