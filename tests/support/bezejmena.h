#pragma once

// A stored file whose name went after it was stored (an empty text or NULL in nazevsouboru), as the
// window's opening and saving meet it.

// The data columns "stroj", "nazev" (the stored name: an empty text or a NULL text) and "vseznamu" (the
// list was read again after the name went), with a row for each name and each way, on both engines.
void bezejmenapripady();
