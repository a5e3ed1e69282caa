#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace app {

// The error of a file or settings operation. It ends the handler where it arose; the error
// boundary (runGuarded, through runHandler) or the window's close shows its message in a
// message box. The program's other error types: textview::ClipboardError (a clipboard
// operation; a text view hands it on by a signal) and skin::PackageError (a damaged skin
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

// The message the user reads for an error that ended a command: ours carry their own, any
// other exception (std::bad_alloc among them) its what().
QString messageOf(const std::exception &error);

// Writes an error that could not be reported otherwise to the standard error stream, without
// allocating: the report itself may have run out of memory.
void reportUnreported(const std::exception &error) noexcept;

// The program's one error boundary. Every command that a key, a menu, the mouse, a timer or a
// slot starts runs through it: an error ends the command where it arose and goes to `report`,
// and the program goes on. Nothing leaves it, since below every command lie Qt's frames, which
// cannot unwind; a report that fails in turn leaves the error to reportUnreported. Returns
// whether the command ran to its end.
template <typename Command, typename Report>
bool runGuarded(Command &&command, Report &&report) noexcept
{
    try {
        std::forward<Command>(command)();
        return true;
    } catch (const std::exception &error) {
        try {
            report(error);
        } catch (...) {
            reportUnreported(error);
        }
    }
    return false;
}

} // namespace app
