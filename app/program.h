#pragma once

class QApplication;

// The program from its application object to its end: the data module, the main window's start-up, the
// login and the event loop. Its exit code.
int spustprogram(QApplication& app);
