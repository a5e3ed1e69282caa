#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace settings {

// The settings file keeps the Windows initialization-file rules: "[section]" headers, then
// "key=value" lines; section and key names match without regard to ASCII letter case; blanks
// around names and values are not part of them; one matching pair of quotes around a value is
// dropped; lines starting with ";" are comments. Only the first section of a name is searched,
// and in it the first key of a name. Lines end in CR LF; all text stays in bytes (GBK).
// A file that starts with the UTF-16LE mark (FF FE) is UTF-16LE text by the same rules, and stays
// so when written; the names, values and results of these functions are GBK all the same.

// The value of `key` in `section` of a file's bytes, or nothing when the section or key is
// missing (an empty value is found and empty).
std::optional<QByteArray> profileValue(QByteArrayView file, QByteArrayView section,
                                       QByteArrayView key);

// The file's bytes with `key` of `section` set to `value`, written as it stands. An existing key
// keeps its line and spelling, and only its value changes; a new key goes after the last key
// line of its section; a new section goes at the end. All other bytes stay as they were.
QByteArray withProfileValue(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                            QByteArrayView value);

// Reads a number: leading spaces, then a decimal number with an optional sign, or a hexadecimal
// one after "$", "x", "X", "0x" or "0X" whose 32 bits are taken as signed ($FFFFFFFF is -1).
// Anything else, a value out of range or a character after the digits, is no number.
std::optional<qint32> profileInteger(QByteArrayView text);

// One settings file, named by its full path. Outside a batch it keeps no copy of the file: every
// read looks the value up in the file as it is, every write changes the file before it returns.
// Reads never fail and never create anything; a write that cannot be made raises app::Error
// "Unable to write to <path>", and leaves the file as it was.
class ProfileFile {
public:
    static constexpr qsizetype kMaxTextLength = 2047;

    // Many writes made in memory by the same rules and saved once, whole, by commit(): the file
    // ends with exactly the bytes that the same writes made one by one would give it, and a
    // failure or a kill leaves it either as it was or with every write made. From the batch's
    // first write to its end, reads and writes see the pending bytes. A write raises the error
    // when the file cannot be read (it is then not replaced); commit() raises it when the file
    // cannot be saved; either way nothing reaches the disk, and the pending writes are dropped.
    // A batch that ends without commit() drops them too. A batch opened while another is open on
    // the same file joins it: its writes are saved by the outer batch's commit().
    //
    //     ProfileFile::Batch batch(file);
    //     file.writeInteger("Font", "size1", 12);
    //     ...
    //     batch.commit();
    class Batch {
    public:
        explicit Batch(ProfileFile &file);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

        void commit();

    private:
        void end();

        ProfileFile &m_file;
        bool m_open = true;
    };

    explicit ProfileFile(QString path);

    const QString &path() const { return m_path; }

    // The value, cut to its first 2047 bytes; the default (without trailing spaces) when the
    // file, section or key is missing.
    QByteArray readString(QByteArrayView section, QByteArrayView key,
                          QByteArrayView defaultValue) const;
    // The value by the number rule; the default when it is missing, empty or not a number.
    qint32 readInteger(QByteArrayView section, QByteArrayView key, qint32 defaultValue) const;
    // An integer read with 1 or 0 as its default; true when not 0.
    bool readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    void writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    // Signed decimal, no plus sign, no leading zeros.
    void writeInteger(QByteArrayView section, QByteArrayView key, qint32 value);
    // "1" or "0".
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);

private:
    // The file's text as the rules work on it during a batch: its bytes, or for a file with the
    // UTF-16 mark the 8-bit form of its units, which is turned back into UTF-16 only once, when
    // saved.
    struct Pending {
        bool utf16 = false;
        QByteArray text;
        QByteArray oddByte;                      // a UTF-16 file's last byte without its partner
        std::optional<QList<qsizetype>> headers; // where the text's header lines start
    };

    // The file's bytes for a write; raises the write's error when it exists but cannot be read.
    QByteArray bytesToChange() const;

    QString m_path;
    int m_batches = 0;                // batches open on this file, nested ones included
    std::optional<Pending> m_pending; // from a batch's first write to its end
};

} // namespace settings
