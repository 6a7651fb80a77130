#include "app/TForm1.h"

#include "app/Tdm.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("qvl - " + message(24));
    resize(851, 474);
}
