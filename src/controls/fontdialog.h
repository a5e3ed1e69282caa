#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace controls {

// The font chosen through our font dialog, held for the whole run. execute() opens a fresh
// modal dialog preset to the held font; OK takes the dialog's choice. The colour list changes
// the held colour only when the user picked from it during that opening.
class FontDialog {
public:
    static constexpr qint32 kWindowText = qint32(0x80000008u);

    FontDialog();

    bool execute(QWidget *parent);

    QString name() const { return m_name; }
    int height() const { return m_height; }
    // Whole points at the reference widget's vertical dots per inch (96 without one).
    int size(const QWidget *reference = nullptr) const;
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    bool underline() const { return m_underline; }
    bool strikeOut() const { return m_strikeOut; }
    // 0x00BBGGRR, or a system colour (0x80000000 + n).
    qint32 color() const { return m_color; }

    void setFont(const QString &name, int height, bool bold, bool italic, bool underline,
                 bool strikeOut, qint32 color);

    // Installed families the list leaves out when `keep` says no (names the caller cannot
    // store, say); the held face and the Windows faces that resolve to an installed face are
    // always listed.
    void setFamilyFilter(std::function<bool(const QString &)> keep);
    bool listsFamily(const QString &family) const;

private:
    QString m_name;
    int m_height;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    qint32 m_color = kWindowText;
    std::function<bool(const QString &)> m_familyFilter;
};

} // namespace controls
