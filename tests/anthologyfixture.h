#pragma once

#include "scratchfolder.h"

#include <QByteArray>
#include <QString>

// The text of entry file `index` in a made-up anthology.
inline QByteArray entryText(int index)
{
    return "entry " + QByteArray::number(index);
}

// An anthology of n items in the current folder; entry files exist for the first 190.
inline void makeAnthology(int items, const QByteArray &currentText = "current text")
{
    QByteArray list;
    for (int i = 0; i < items; ++i) {
        list += "item " + QByteArray::number(i) + "\r\n";
        if (i < 190)
            putFile(QStringLiteral("Data/Odelane/%1.txt").arg(i + 1, 2, 10, QLatin1Char('0')),
                    entryText(i) + "\r\n");
    }
    putFile(QStringLiteral("Data/Odelane/list.txt"), list);
    putFile(QStringLiteral("Tem/00.dat"), currentText);
}
