#include "app/TForm1.h"

// Handlers whose commands are not built yet. Each moves to the file of its subsystem when it is built.

void TForm1::odatabaziaExecute() {}
void TForm1::osqlserveruaExecute() {}
void TForm1::pripojeniaExecute() {}
void TForm1::novadbaExecute() {}

