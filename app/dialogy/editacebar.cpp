/*
 * Keeps one row per edited file, found in m_radky by the klic the caller gives. pridej and odeber
 * change the set of rows, fit the height through upravvysku and show or hide the bar; nastavzmenu
 * only rewrites the state of a row. A button click just emits hotovo or zahodit with the klic, and
 * the row stays until odeber is called.
 */
#include "app/dialogy/editacebar.h"

#include "app/Tdm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A label that shows its text shortened in the middle to the width it is given, and asks for little.
class Tzkracenytext : public QLabel {
public:
    Tzkracenytext(const QString& text, QWidget* parent) : QLabel(parent), m_text(text) {
        setTextFormat(Qt::PlainText);
        // The layout may give any width, whatever the length of the text.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }
    // A plain QLabel asks for the width of its whole text, which would push the buttons out of a
    // narrow bar.
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Shortens the kept m_text, not the text now shown, so a wider label gets its letters
        // back.
        setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, event->size().width()));
    }

private:
    QString m_text;
};

QString textstavu(bool zmenena) {
    return message(zmenena ? 112 : 113);
}

} // namespace

Teditacebar::Teditacebar(QWidget* parent) : QFrame(parent) {
    setObjectName("editacebar");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, QColor(0xff, 0xf8, 0xc4));
    // Set together with the light background, so the text stays readable when the desktop palette
    // is dark.
    paleta.setColor(QPalette::WindowText, Qt::black);
    setPalette(paleta);
    auto* vnejsi = new QVBoxLayout(this);
    vnejsi->setContentsMargins(0, 0, 0, 0);
    m_svitek = new QScrollArea(this);
    m_svitek->setObjectName("editacesvitek");
    m_svitek->setFrameShape(QFrame::NoFrame);
    // The rows take the width of the view, so a long name is shortened rather than running out
    // sideways.
    m_svitek->setWidgetResizable(true);
    m_svitek->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_svitek->viewport()->setAutoFillBackground(false);
    auto* obsah = new QWidget(m_svitek);
    obsah->setAutoFillBackground(false);
    m_rozlozeni = new QVBoxLayout(obsah);
    m_rozlozeni->setContentsMargins(6, 3, 6, 3);
    m_rozlozeni->setSpacing(2);
    // Stays the last item and takes up spare height; pridej inserts its rows before it.
    m_rozlozeni->addStretch(1);
    m_svitek->setWidget(obsah);
    vnejsi->addWidget(m_svitek);
    hide();
}

// A klic that already has a row is ignored, even when the name differs.
void Teditacebar::pridej(int klic, const QString& nazevsouboru) {
    if (m_radky.contains(klic))
        return;
    auto* radek = new QWidget(m_svitek->widget());
    radek->setObjectName("editaceradek");
    radek->setProperty("klic", klic);
    auto* vodorovne = new QHBoxLayout(radek);
    vodorovne->setContentsMargins(0, 0, 0, 0);

    const QString text = message(111).arg(nazevsouboru);
    auto* nazev = new Tzkracenytext(text, radek);
    nazev->setObjectName("editacenazev");
    // A tool tip would read a name that looks like markup as rich text.
    nazev->setToolTip(QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
                      QStringLiteral("</p>"));
    auto* stav = new QLabel(textstavu(false), radek);
    stav->setObjectName("editacestav");
    stav->setTextFormat(Qt::PlainText);
    auto* hotovob = new QPushButton(message(114), radek);
    hotovob->setObjectName("editacehotovob");
    hotovob->setToolTip(message(115));
    auto* zahodb = new QPushButton(message(116), radek);
    zahodb->setObjectName("editacezahodb");
    zahodb->setToolTip(message(117));

    vodorovne->addWidget(nazev, 1);
    vodorovne->addWidget(stav);
    vodorovne->addSpacing(8);
    vodorovne->addWidget(hotovob);
    vodorovne->addWidget(zahodb);
    // The index just before the stretch: with two rows the layout holds three items, and the new
    // row goes to index 2.
    m_rozlozeni->insertWidget(m_rozlozeni->count() - 1, radek);
    m_radky.insert(klic, Radek{radek, stav});
    upravvysku();

    connect(hotovob, &QPushButton::clicked, this, [this, klic] { Q_EMIT hotovo(klic); });
    connect(zahodb, &QPushButton::clicked, this, [this, klic] { Q_EMIT zahodit(klic); });
    show();
}

// Bold marks a changed copy, and false returns the text to normal. An unknown klic is ignored.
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
    // The row leaves the map at once, though its widget lives until the event loop deletes it, so
    // the count and the height below no longer include it.
    m_radky.erase(it);
    upravvysku();
    if (m_radky.isEmpty())
        hide();
}

// Fits the view to at most nejviceradku rows, taking each to be as high as the first. Six rows of
// 30 pixels, with spacing 2 and margins of 3 above and below, give 4 * 30 + 3 * 2 + 6 = 132; the
// other two scroll.
void Teditacebar::upravvysku() {
    const int radku = std::min(static_cast<int>(m_radky.size()), nejviceradku);
    const int vyskaradku = m_radky.isEmpty() ? 0 : m_radky.first().radek->sizeHint().height();
    const QMargins okraje = m_rozlozeni->contentsMargins();
    m_svitek->setFixedHeight(radku * vyskaradku + std::max(0, radku - 1) * m_rozlozeni->spacing() +
                             okraje.top() + okraje.bottom());
}
