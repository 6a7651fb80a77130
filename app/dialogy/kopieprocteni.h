#pragma once

struct Kopie;
class QWidget;

// Opens a copy for reading only: its program cannot save over it and nothing ever writes it back. A
// data-link file opens in the connection editor. The copy goes once its program has ended; a copy handed
// to a program that still runs stays until the end of the run, with the run's private folder.
void otevrijenprocteni(const Kopie& kopie, QWidget* rodic);
