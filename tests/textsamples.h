#pragma once

#include "gbk/codec.h"

#include <QByteArray>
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
