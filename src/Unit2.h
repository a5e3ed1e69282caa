#pragma once

#include "ui_Form2.h"

#include <QDialog>

// The About window: the product, its version, the provider of the texts, the publisher's web
// site as a link, the contact lines and the copyright line.
class TForm2 : public QDialog, public Ui::TForm2 {
    Q_OBJECT
public:
    // The publisher's web site, shown by Label7 and opened by a click on it.
    static const QString kWebAddress;

    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    void suiButton3Click(QObject *Sender);
    void Label7Click(QObject *Sender);
};

// The About window while it is open; null otherwise.
extern TForm2 *Form2;
