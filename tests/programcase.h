#pragma once

#include "Unit1.h"
#include "Unit3.h"
#include "app/fontsubstitutions.h"
#include "app/messagebox.h"

#include "windowscratch.h"

#include <QByteArray>
#include <QList>
#include <QTest>

#include <memory>

// What a test of the program's windows keeps from case to case: a scratch folder, the main window
// over it, and the message boxes the program asked for (a case that passes asks for none).
struct ProgramCase {
    std::unique_ptr<WindowScratch> folder;
    std::unique_ptr<TForm1> form;
    QList<app::MessageBoxRequest> messages;

    // Once per test program: the Windows font names mapped, message boxes recorded, not shown.
    void recordMessages()
    {
        app::registerFontSubstitutions();
        app::setMessageHook([this](const app::MessageBoxRequest &r) { messages.append(r); });
    }

    // A fresh folder whose entry list names one entry and whose current text is `text`, with
    // `settings` as the settings file when given, and the main window made over it, not shown.
    // False when the folder could not be made.
    [[nodiscard]] bool start(const QByteArray &text, const QByteArray &settings = {})
    {
        folder = std::make_unique<WindowScratch>();
        if (!folder->isValid())
            return false;
        putFile(QStringLiteral("Data/Odelane/list.txt"), "one\r\n");
        putFile(QStringLiteral("Tem/00.dat"), text);
        if (!settings.isEmpty())
            putFile(QStringLiteral("Vaviz.ini"), settings);
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        return true;
    }

    // After each case: every window gone and no message box asked for.
    void finish()
    {
        form.reset();
        QVERIFY(!Form1);
        QVERIFY(!Form3);
        QVERIFY(messages.isEmpty());
        folder.reset();
    }
};

// The lines "line <first>" to "line <last>", each ended by CR LF.
inline QByteArray numberedLines(int first, int last)
{
    QByteArray text;
    for (int i = first; i <= last; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    return text;
}
