#pragma once

#include <QString>

struct Artwork;

// PNG copies of the pictures (also three times enlarged) and samples laid out from them as the
// program lays them out: a 560 by 300 window, a pop-up menu and a hint. Needs a
// QGuiApplication for the sample texts.
bool writePreviews(const Artwork &art, const QString &folder);
