/*
 * Shows a bar with one row for each file being edited in another program, found by a key the
 * caller chooses. The caller adds rows, reports whether a file has changed and removes rows; the
 * buttons only send hotovo or zahodit with the key and leave the row in place. m_radky leads from
 * the key to the row's widgets, and the bar is visible just while it holds rows.
 */
#include "app/editacebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString textstavu(bool zmenena) {
    return zmenena ? QStringLiteral("změněno") : QStringLiteral("beze změny");
}

} // namespace

Teditacebar::Teditacebar(QWidget* parent) : QFrame(parent) {
    setObjectName("editacebar");
    setFrameShape(QFrame::StyledPanel);
    // The background is a fixed pale yellow, so the text colour is fixed too; a dark theme's light
    // text would be hard to read on it.
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, QColor(0xff, 0xf8, 0xc4));
    paleta.setColor(QPalette::WindowText, Qt::black);
    setPalette(paleta);
    m_rozlozeni = new QVBoxLayout(this);
    m_rozlozeni->setContentsMargins(6, 3, 6, 3);
    m_rozlozeni->setSpacing(2);
    hide();
}

// A key already shown is ignored, so a second call neither adds a row nor changes the name.
void Teditacebar::pridej(int klic, const QString& nazevsouboru) {
    if (m_radky.contains(klic))
        return;
    auto* radek = new QWidget(this);
    radek->setObjectName("editaceradek");
    radek->setProperty("klic", klic);
    auto* vodorovne = new QHBoxLayout(radek);
    vodorovne->setContentsMargins(0, 0, 0, 0);

    auto* nazev = new QLabel(radek);
    nazev->setObjectName("editacenazev");
    // Plain text keeps a file name containing something like <b> from being taken as markup.
    nazev->setTextFormat(Qt::PlainText);
    nazev->setText(QStringLiteral("Upravuje se v jiném programu: ") + nazevsouboru);
    auto* stav = new QLabel(textstavu(false), radek);
    stav->setObjectName("editacestav");
    stav->setTextFormat(Qt::PlainText);
    auto* hotovob = new QPushButton(QStringLiteral("hotovo"), radek);
    hotovob->setObjectName("editacehotovob");
    hotovob->setToolTip(QStringLiteral("Úpravy jsou hotové: změněný soubor uložit do databáze"));
    auto* zahodb = new QPushButton(QStringLiteral("zahodit"), radek);
    zahodb->setObjectName("editacezahodb");
    zahodb->setToolTip(QStringLiteral("Zavřít úpravy a smazat dočasnou kopii"));

    vodorovne->addWidget(nazev, 1);
    vodorovne->addWidget(stav);
    vodorovne->addSpacing(8);
    vodorovne->addWidget(hotovob);
    vodorovne->addWidget(zahodb);
    m_rozlozeni->addWidget(radek);
    m_radky.insert(klic, Radek{radek, stav});

    connect(hotovob, &QPushButton::clicked, this, [this, klic] { Q_EMIT hotovo(klic); });
    connect(zahodb, &QPushButton::clicked, this, [this, klic] { Q_EMIT zahodit(klic); });
    show();
}

// An unknown key is ignored, so a report arriving after the row was removed does no harm.
void Teditacebar::nastavzmenu(int klic, bool zmenena) {
    auto it = m_radky.find(klic);
    if (it == m_radky.end())
        return;
    it->stav->setText(textstavu(zmenena));
    QFont pismo = it->stav->font();
    pismo.setBold(zmenena);
    it->stav->setFont(pismo);
}

void Teditacebar::odeber(int klic) {
    auto it = m_radky.find(klic);
    if (it == m_radky.end())
        return;
    // Removing happens from a button of that very row: let its click finish first.
    it->radek->hide();
    it->radek->deleteLater();
    // The key is freed at once, though the widget is deleted later, so the same key can be added
    // again straight away.
    m_radky.erase(it);
    if (m_radky.isEmpty())
        hide();
}
