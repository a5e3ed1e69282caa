/*
 * Builds the program's Error values and turns any exception into text for the user or the standard
 * error stream. Error keeps its message twice, as a QString for the boxes and as UTF-8 bytes that
 * what() points into for as long as the error lives.
 */
#include "app/errors.h"

#include <cstdio>

namespace app {

// m_utf8 is made from m_message, so m_message must stay declared before it in the class.
Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

Error cannotOpenFile(const QString &fileName)
{
    return Error(QStringLiteral("Cannot open file %1").arg(fileName));
}

Error cannotCreateFile(const QString &fileName)
{
    return Error(QStringLiteral("Cannot create file %1").arg(fileName));
}

Error streamWriteError()
{
    return Error(QStringLiteral("Stream write error"));
}

Error unableToWriteTo(const QString &fullPath)
{
    return Error(QStringLiteral("Unable to write to %1").arg(fullPath));
}

QString messageOf(const std::exception &error)
{
    if (const auto *ours = dynamic_cast<const Error *>(&error))
        return ours->message();
    return QString::fromUtf8(error.what());
}

void reportUnreported(const std::exception &error) noexcept
{
    // Plain fputs calls with no formatting, so nothing is built on the heap.
    std::fputs("odelane: ", stderr);
    std::fputs(error.what(), stderr);
    std::fputs("\n", stderr);
}

} // namespace app
