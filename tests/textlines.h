#pragma once

#include "textmodel/textdocument.h"

#include <QByteArray>
#include <QList>

// A text's lines as separate arrays, for comparing in tests; the program itself reads lines as
// views and never copies them one by one.
inline QList<QByteArray> linesOf(const textview::TextDocument &document)
{
    QList<QByteArray> lines;
    lines.reserve(document.lineCount());
    for (int i = 0; i < document.lineCount(); ++i)
        lines << document.line(i).toByteArray();
    return lines;
}

// The lines with their break style, as the text was given.
inline TextLines textOf(const textview::TextDocument &document)
{
    return {linesOf(document), document.lineBreak()};
}

// The lines of a view's text.
template <typename View> QList<QByteArray> linesOf(const View &view)
{
    return linesOf(view.document());
}
