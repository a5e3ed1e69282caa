#pragma once

#include "gbk/codec.h"
#include "textview/linebuffer.h"
#include "textview/rowlayout.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// Texts and wiring shared by the text view's tests.

inline QByteArray gbkBytes(const QString &text)
{
    return gbk::fromUnicode(text);
}

// `count` double-byte characters of a poem, repeated as often as needed.
inline QByteArray chinese(int count)
{
    const QString poem = QStringLiteral("床前明月光疑是地上霜举头望明月低头思故乡");
    QString text;
    for (int i = 0; i < count; ++i)
        text += poem.at(i % poem.size());
    return gbkBytes(text);
}

// Makes `layout` follow every change of `buffer`, as a view does.
inline void followBuffer(textview::RowLayout &layout, textview::LineBuffer &buffer)
{
    QObject::connect(&buffer, &textview::LineBuffer::textReset, [&layout] { layout.rebuild(); });
    QObject::connect(&buffer, &textview::LineBuffer::linesChanged,
                     [&layout](int first, int count) { layout.linesChanged(first, count); });
    QObject::connect(&buffer, &textview::LineBuffer::linesInserted,
                     [&layout](int first, int count) { layout.linesInserted(first, count); });
    QObject::connect(&buffer, &textview::LineBuffer::linesRemoved,
                     [&layout](int first, int count) { layout.linesRemoved(first, count); });
}
