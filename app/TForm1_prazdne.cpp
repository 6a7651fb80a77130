#include "app/TForm1.h"

// Handlers whose commands are not built yet. Each moves to the file of its subsystem when it is built.

void TForm1::pridatslozkuaExecute() {}
void TForm1::odstranitslozkuaExecute() {}
void TForm1::aktualizovatslozkyaExecute() {}
void TForm1::otevritsouboraExecute() {}
void TForm1::ulozitsouborjakoaExecute() {}
void TForm1::pridatsouboraExecute() {}
void TForm1::odstranitsouboraExecute() {}
void TForm1::odstranitsouboryaExecute() {}
void TForm1::aktualizovatsouboryaExecute() {}
void TForm1::odatabaziaExecute() {}
void TForm1::osqlserveruaExecute() {}
void TForm1::pripojeniaExecute() {}
void TForm1::novadbaExecute() {}
void TForm1::shrinkdbaExecute() {}

void TForm1::vbrsloupc1Click() {}
void TForm1::vbrsloupc2Click() {}
void TForm1::odstranituivatele1Click() {}
void TForm1::pridatubClick() {}
void TForm1::stornoubClick() {}
void TForm1::ugridDblClick() {}
