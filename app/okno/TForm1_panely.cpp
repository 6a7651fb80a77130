// The names the system gives to steps of the panels, forwarded to the panel that does the work.
#include "app/okno/TForm1.h"

#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"

// The forwarders need vytvorokno to have run, since it sets m_slozky and m_uzivatele and neither
// pointer is checked here. The calls are not wrapped in proved either, so an exception from a
// panel passes on to the caller.
void TForm1::vbrsloupc1Click() {
    m_slozky->vbrsloupc1();
}
void TForm1::vbrsloupc2Click() {
    m_slozky->vbrsloupc2();
}
void TForm1::odstranituivatele1Click() {
    m_uzivatele->odstranituivatele1Click();
}
void TForm1::pridatubClick() {
    m_uzivatele->pridatubClick();
}
void TForm1::stornoubClick() {
    m_uzivatele->stornoubClick();
}
void TForm1::ugridDblClick() {
    m_uzivatele->ugridDblClick();
}
void TForm1::vymazuform() {
    m_uzivatele->vymazuform();
}
void TForm1::dropfiletargetDrop(const QStringList& soubory) {
    m_slozky->dropfiletargetDrop(soubory);
}
void TForm1::souborydodb(const QStringList& seznam, int idslozky) {
    m_slozky->souborydodb(seznam, idslozky);
}
void TForm1::odstranitsouboryslozky(int idslozky) {
    m_slozky->odstranitsouboryslozky(idslozky);
}
// FormClose calls this once the change watching has stopped, while the panel still exists.
void TForm1::smazkopie() {
    m_slozky->smazkopie();
}
