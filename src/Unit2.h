#pragma once

#include "ui_Form2.h"

#include <QDialog>

namespace skin {
class SkinForm;
}

// The About window: the product, its version, the provider of the texts, the publisher's web
// site as a link, the contact lines and the copyright line.
class TForm2 : public QDialog, public Ui::TForm2 {
    Q_OBJECT
public:
    // The publisher's web site, shown by Label7 and opened by a click on it.
    static const QString kWebAddress;

    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // The drawn frame; null only when the stored skin cannot be read.
    skin::SkinForm *bsBusinessSkinForm1 = nullptr;

    void suiButton3Click(QObject *Sender);
    void Label7Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
};

// The About window while it is open; null otherwise.
extern TForm2 *Form2;
