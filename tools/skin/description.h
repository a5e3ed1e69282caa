#pragma once

#include <QByteArray>

// The skin description text (skin.ini): plain ASCII, CR LF lines.
QByteArray skinDescription();
