// Finding a file in all folders: the field above the grids and the list of what it finds.
#include "app/panely/slozkypanel.h"

#include "app/Tdm.h"
#include "app/okno/okno.h"
#include "store/hledani.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

namespace {

// The list shows this many files at most; a longer text narrows it.
constexpr int nejvicenalezu = 500;

} // namespace

void Tslozkypanel::vytvorhledani(QBoxLayout* rozlozeni) {
    hledejle = new QLineEdit(this);
    hledejle->setObjectName("hledejle");
    Tdm::nastavZpravu(hledejle, "placeholderText", 118);
    hledejle->setClearButtonEnabled(true);
    hledejle->installEventFilter(this);
    rozlozeni->addWidget(hledejle);

    nalezygrid = new QTableWidget(this);
    nalezygrid->setObjectName("nalezygrid");
    nalezygrid->setColumnCount(2);
    Tdm::nastavZpravySloupcu(nalezygrid, {119, 120});
    nalezygrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    nalezygrid->setSelectionMode(QAbstractItemView::SingleSelection);
    nalezygrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nalezygrid->verticalHeader()->hide();
    nalezygrid->horizontalHeader()->setStretchLastSection(true);
    nalezygrid->verticalHeader()->setDefaultSectionSize(nalezygrid->fontMetrics().height() + 4);
    nalezygrid->setMaximumHeight(8 * (nalezygrid->fontMetrics().height() + 4) + 28);
    nalezygrid->installEventFilter(this);
    nalezygrid->hide();
    rozlozeni->addWidget(nalezygrid);

    // The list follows the typing once it pauses, so a long text is not searched letter by letter.
    m_hledani = new QTimer(this);
    m_hledani->setSingleShot(true);
    m_hledani->setInterval(150);
    connect(hledejle, &QLineEdit::textChanged, m_hledani, qOverload<>(&QTimer::start));
    connect(m_hledani, &QTimer::timeout, this, [this] { m_okno.proved([this] { hledej(); }); });
    connect(nalezygrid, &QAbstractItemView::doubleClicked, this,
            [this] { m_okno.proved([this] { prejdinanalez(); }); });

    auto* zkratka = new QShortcut(QKeySequence::Find, this);
    zkratka->setObjectName("hledejzkratka");
    zkratka->setContext(Qt::WindowShortcut);
    connect(zkratka, &QShortcut::activated, this, [this] {
        hledejle->setFocus(Qt::ShortcutFocusReason);
        hledejle->selectAll();
    });
}

void Tslozkypanel::hledej() {
    m_hledani->stop();
    const QString text = hledejle->text();
    nalezygrid->setRowCount(0);
    // What the list shows the result of, for whoever waits for the list to follow the field.
    nalezygrid->setProperty("hledanytext", text);
    if (text.isEmpty()) {
        nalezygrid->hide();
        return;
    }
    const QList<Nalez> nalezy = ::hledej(m_okno.connection(), text, nejvicenalezu);
    nalezygrid->setRowCount(int(nalezy.size()));
    for (int r = 0; r < nalezy.size(); ++r) {
        auto* slozka = new QTableWidgetItem(nalezy[r].slozka);
        slozka->setData(Qt::UserRole, nalezy[r].idslozky);
        auto* soubor = new QTableWidgetItem(nalezy[r].nazevsouboru);
        soubor->setData(Qt::UserRole, nalezy[r].id);
        nalezygrid->setItem(r, 0, slozka);
        nalezygrid->setItem(r, 1, soubor);
    }
    nalezygrid->resizeColumnToContents(0);
    if (!nalezy.isEmpty())
        nalezygrid->setCurrentCell(0, 0);
    nalezygrid->setVisible(!nalezy.isEmpty());
}

void Tslozkypanel::prejdinanalez() {
    const int r = nalezygrid->currentRow();
    if (r < 0 || !nalezygrid->item(r, 0))
        return;
    const qint64 idslozky = nalezygrid->item(r, 0)->data(Qt::UserRole).toLongLong();
    const qint64 id = nalezygrid->item(r, 1)->data(Qt::UserRole).toLongLong();
    // A folder or file filtered out of its grid comes into view: the filters are what hides it.
    auto bezfiltru = [this](const QString& grid) {
        QMap<QString, QString> prazdne = filtry(grid);
        for (QString& text : prazdne)
            text.clear();
        setFiltry(grid, prazdne);
    };
    if (!prejdinaslozku(idslozky)) {
        bezfiltru(QStringLiteral("slozkygrid"));
        prejdinaslozku(idslozky);
    }
    if (idaktualnislozky() == idslozky && !prejdinasoubor(id)) {
        bezfiltru(QStringLiteral("souborygrid"));
        prejdinasoubor(id);
    }
    souborygrid->setFocus(Qt::OtherFocusReason);
}

bool Tslozkypanel::eventFilter(QObject* objekt, QEvent* udalost) {
    if (udalost->type() != QEvent::KeyPress || (objekt != hledejle && objekt != nalezygrid))
        return QWidget::eventFilter(objekt, udalost);
    auto* e = static_cast<QKeyEvent*>(udalost);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        m_okno.proved([this] {
            if (m_hledani->isActive())
                hledej();
            prejdinanalez();
        });
        return true;
    }
    // Down from the field walks the list, as in any search box.
    if (objekt == hledejle && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) &&
        nalezygrid->isVisible()) {
        const int r = qBound(0, nalezygrid->currentRow() + (e->key() == Qt::Key_Down ? 1 : -1),
                             nalezygrid->rowCount() - 1);
        nalezygrid->setCurrentCell(r, 0);
        return true;
    }
    if (e->key() == Qt::Key_Escape && objekt == hledejle && !hledejle->text().isEmpty()) {
        hledejle->clear();
        return true;
    }
    return QWidget::eventFilter(objekt, udalost);
}
