#pragma once

#include <QString>

#include <exception>

namespace app {

// The error of a file or settings operation. It ends the handler where it arose; the wrapper
// that runs every handler (runHandler) or the window's close shows its message in a message
// box. The program's other error types: textview::ClipboardError (a clipboard operation; the
// text view turns it into a signal on its own key path) and skin::PackageError (a damaged skin
// package, caught where a window puts on its frame). None of them ever unwinds through Qt.
class Error : public std::exception {
public:
    explicit Error(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The platform's own wording of the file and stream errors, with the name as the program
// passed it (relative names stay relative).
Error cannotOpenFile(const QString &fileName);
Error cannotCreateFile(const QString &fileName);
Error streamWriteError();
Error unableToWriteTo(const QString &fullPath);

} // namespace app
