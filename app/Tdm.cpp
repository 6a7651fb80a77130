/*
 * Holds the language in force and puts its texts on windows. nactiJazyk or nastavDesignJazyk
 * changes only the state; prelozOkno must then run for each window to show the change. It walks
 * the window's objects twice, first for captions found by object name in the language file, then
 * for texts taken by number from the message table. What is needed to undo or repeat a translation
 * is kept on the objects themselves as dynamic properties, so Tdm keeps no list of windows.
 */
#include "app/Tdm.h"

#include "util/zpravy.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVariantMap>

namespace {

Tdm* aktualni = nullptr;

// Dynamic properties that keep a control's design caption while a translation is shown.
const char* const vlastnostText = "qvlDesignText";
// Kept on the page widget, which may have a caption of its own under vlastnostText, as a group box
// does; the two names must differ.
const char* const vlastnostZalozka = "qvlDesignZalozka";
const char* const vlastnostTitulek = "qvlDesignTitulek";
const char* const vlastnostSloupce = "qvlDesignSloupce";
// Dynamic properties that name the message-table entries of texts set in code: the prefix before the Qt
// property the text goes to, and the entries of a list widget's column titles.
constexpr QByteArrayView predponaZpravy = "qvlZprava:";
const char* const vlastnostZpravySloupcu = "qvlZpravySloupcu";

bool vyjmuty(const QObject* o) {
    static const QSet<QString> jmena = {QStringLiteral("uzidl"), QStringLiteral("pridatub"),
                                        QStringLiteral("stornoub")};
    return jmena.contains(o->objectName()) || o->property("qvlNeprekladat").toBool();
}

// Shows the translation under klic, or puts the remembered design caption back when there is none.
template <class Cti, class Pis>
void prelozText(QObject* o, const char* vlastnost, const QString& klic,
                const QHash<QString, QString>& preklady, Cti cti, Pis pis) {
    // A valid property means that a translation is showing now. Going from "Soubor" to "File"
    // stores "Soubor"; going on to "Datei" leaves it alone, so the design text is not overwritten
    // by a translation. Restoring removes the property, and the next translation reads the caption
    // afresh.
    const QVariant design = o->property(vlastnost);
    const auto it = preklady.constFind(klic);
    if (it != preklady.constEnd()) {
        if (!design.isValid())
            o->setProperty(vlastnost, cti());
        pis(*it);
    } else if (design.isValid()) {
        pis(design.toString());
        o->setProperty(vlastnost, QVariant());
    }
}

// The field a grid column shows: what the model names under Tdm::rolePole, else the record field of a
// QSqlQueryModel behind proxies that keep its columns.
QString nazevPole(const QAbstractItemModel* model, int sloupec) {
    const QString pole = model->headerData(sloupec, Qt::Horizontal, Tdm::rolePole).toString();
    if (!pole.isEmpty())
        return pole;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
        const QAbstractItemModel* zdroj = proxy->sourceModel();
        if (!zdroj)
            return {};
        // A column can be mapped only through a valid index, which needs a row. An empty proxy is
        // therefore accepted only when both sides have equally many columns, and the column number
        // is carried over unchanged.
        if (proxy->rowCount() > 0)
            sloupec = proxy->mapToSource(proxy->index(0, sloupec)).column();
        else if (proxy->columnCount() != zdroj->columnCount())
            return {};
        if (sloupec < 0)
            return {};
        model = zdroj;
    }
    if (const auto* sql = qobject_cast<const QSqlQueryModel*>(model))
        return sql->record().fieldName(sloupec);
    return {};
}

// The design titles are kept in one map keyed by field, not by column number, so they still fit if
// columns change places. For a grid named "ugrid" the title of field "jmeno" is looked up as
// "ugrid.jmeno"; columns without a field name are left alone.
void prelozSloupce(QTableView* grid, const QHash<QString, QString>& preklady) {
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    QVariantMap design = grid->property(vlastnostSloupce).toMap();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString pole = nazevPole(model, c);
        if (pole.isEmpty())
            continue;
        const auto it = preklady.constFind(grid->objectName() + u'.' + pole);
        if (it != preklady.constEnd()) {
            if (!design.contains(pole))
                design.insert(pole, model->headerData(c, Qt::Horizontal, Qt::DisplayRole));
            model->setHeaderData(c, Qt::Horizontal, *it, Qt::DisplayRole);
        } else if (design.contains(pole)) {
            model->setHeaderData(c, Qt::Horizontal, design.take(pole), Qt::DisplayRole);
        }
    }
    grid->setProperty(vlastnostSloupce, design.isEmpty() ? QVariant() : QVariant(design));
}

void prelozObjekt(QObject* o, const QHash<QString, QString>& preklady) {
    const QString jmeno = o->objectName();
    if (auto* a = qobject_cast<QAction*>(o)) {
        prelozText(
            a, vlastnostText, jmeno, preklady, [a] { return a->text(); },
            [a](const QString& s) { a->setText(s); });
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
        prelozText(
            m, vlastnostText, jmeno, preklady, [m] { return m->title(); },
            [m](const QString& s) { m->setTitle(s); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        prelozText(
            b, vlastnostText, jmeno, preklady, [b] { return b->text(); },
            [b](const QString& s) { b->setText(s); });
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        prelozText(
            l, vlastnostText, jmeno, preklady, [l] { return l->text(); },
            [l](const QString& s) { l->setText(s); });
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        prelozText(
            g, vlastnostText, jmeno, preklady, [g] { return g->title(); },
            [g](const QString& s) { g->setTitle(s); });
    } else if (auto* t = qobject_cast<QTabWidget*>(o)) {
        // Tab titles go by the name of the page, not by position. Since prelozOkno passes over
        // unnamed objects, the tab widget itself needs a name too.
        for (int i = 0; i < t->count(); ++i) {
            QWidget* stranka = t->widget(i);
            if (!stranka || stranka->objectName().isEmpty() || vyjmuty(stranka))
                continue;
            prelozText(
                stranka, vlastnostZalozka, stranka->objectName(), preklady, [t, i] { return t->tabText(i); },
                [t, i](const QString& s) { t->setTabText(i, s); });
        }
    } else if (auto* grid = qobject_cast<QTableView*>(o)) {
        prelozSloupce(grid, preklady);
    }
}

// Shows again, in the language in force, the texts the object took from the message table.
void prelozZpravy(QObject* o) {
    // A property "qvlZprava:toolTip" holding 12 sets toolTip to message(12). The list of names is
    // a copy, so setting properties inside the loop does not disturb it.
    for (const QByteArray& nazev : o->dynamicPropertyNames()) {
        if (nazev.startsWith(predponaZpravy))
            o->setProperty(nazev.mid(predponaZpravy.size()).constData(), message(o->property(nazev).toInt()));
    }
    auto* grid = qobject_cast<QTableWidget*>(o);
    const QVariantList cisla = o->property(vlastnostZpravySloupcu).toList();
    if (!grid || cisla.isEmpty())
        return;
    QStringList titulky;
    for (const QVariant& n : cisla)
        titulky.append(message(n.toInt()));
    grid->setHorizontalHeaderLabels(titulky);
}

} // namespace

// The newest instance becomes the current one. The source calls the free function, not this
// object, so it follows whichever instance is current.
Tdm::Tdm() {
    aktualni = this;
    // The core words its errors from the same table, in the language in force.
    nastavzdrojzprav([](int n) { return ::message(n); });
}

Tdm::~Tdm() {
    // An older instance destroyed after a newer one took over must not clear the newer one's
    // registration.
    if (aktualni == this) {
        aktualni = nullptr;
        nastavzdrojzprav({});
    }
}

Tdm* Tdm::instance() {
    return aktualni;
}

QString Tdm::designText(int n) {
    return designzprava(n);
}

QString Tdm::message(int n) const {
    // The design table decides whether an entry exists: a number with no design text gives an
    // empty string even if the language file has a text for it.
    const QString design = designText(n);
    if (design.isEmpty())
        return {};
    if (m_soubor) {
        // An empty translation would show an empty box: the design text stands in for it.
        const QString preklad = m_soubor->zpravy().value(n);
        if (!preklad.isEmpty())
            return preklad;
    }
    return design;
}

bool Tdm::nactiJazyk(const QString& cestaLng) {
    std::optional<LngSoubor> soubor = LngSoubor::nacti(cestaLng);
    if (!soubor) {
        // A failed load does not keep the previous language; both the file and its name are
        // dropped.
        nastavDesignJazyk();
        return false;
    }
    m_soubor = std::move(soubor);
    // Only the last suffix goes: "en.v2.lng" gives "en.v2". jazyk falls back on this when the file
    // names no language.
    m_nazevSouboru = QFileInfo(cestaLng).completeBaseName();
    return true;
}

void Tdm::nastavDesignJazyk() {
    m_soubor.reset();
    m_nazevSouboru.clear();
}

QString Tdm::jazyk() const {
    if (!m_soubor)
        return QLatin1String(designJazyk);
    const QString nazev = m_soubor->nazev();
    return nazev.isEmpty() ? m_nazevSouboru : nazev;
}

QString Tdm::qtJazyk() const {
    return m_soubor ? m_soubor->qtJazyk() : QStringLiteral("cs");
}

void Tdm::prelozOkno(QWidget* okno) const {
    if (!okno)
        return;
    // With an empty table each lookup fails, which sends prelozText and prelozSloupce down their
    // restoring branch; returning to the design language needs no code of its own.
    const QHash<QString, QString> preklady =
        m_soubor ? m_soubor->sekce(okno->objectName()) : QHash<QString, QString>();

    QList<QObject*> objekty = okno->findChildren<QObject*>();
    // Actions can be attached to a window without being its children, and findChildren would miss
    // those.
    for (QAction* a : okno->actions()) {
        if (!objekty.contains(a))
            objekty.append(a);
    }
    for (QObject* o : objekty) {
        if (!o->objectName().isEmpty() && !vyjmuty(o))
            prelozObjekt(o, preklady);
    }
    // This pass includes unnamed and exempt objects, as it needs no key. Coming second, it wins
    // where a caption and a message entry go to the same property.
    for (QObject* o : std::as_const(objekty))
        prelozZpravy(o);
    if (!okno->objectName().isEmpty() && !vyjmuty(okno)) {
        prelozText(
            okno, vlastnostTitulek, okno->objectName(), preklady, [okno] { return okno->windowTitle(); },
            [okno](const QString& s) { okno->setWindowTitle(s); });
    }
}

void Tdm::nastavZpravu(QObject* o, const char* vlastnost, int n) {
    // Only the number is remembered, so a later prelozOkno can fetch the text in another language.
    // A second call for the same property replaces the number.
    o->setProperty(QByteArray(predponaZpravy.data(), predponaZpravy.size()).append(vlastnost).constData(), n);
    o->setProperty(vlastnost, ::message(n));
}

void Tdm::nastavZpravySloupcu(QTableWidget* grid, const QList<int>& cisla) {
    QVariantList seznam;
    for (const int n : cisla)
        seznam.append(n);
    grid->setProperty(vlastnostZpravySloupcu, seznam);
    // Shows the titles at once. The grid must already have its columns, because labels beyond the
    // column count are ignored.
    prelozZpravy(grid);
}

QString Tdm::jazykovaSlozka(const QString& programovaSlozka) {
    return QDir::cleanPath(QDir(programovaSlozka).filePath(QStringLiteral("lng")));
}

// Usable before a Tdm exists and after it is gone; the design text is given then.
QString message(int n) {
    if (Tdm* dm = Tdm::instance())
        return dm->message(n);
    return Tdm::designText(n);
}
