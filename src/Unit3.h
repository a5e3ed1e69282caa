#pragma once

#include "ui_Form3.h"

#include <QDialog>

namespace skin {
class SkinForm;
}

// The reading window: the main window's text, face, size and background in a window that fills
// the screen, with its own text colour, double spacing and ruled lines. Nothing done in it
// flows back to the main window.
class TForm3 : public QDialog, public Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // The drawn frame; null only when the stored skin cannot be read.
    skin::SkinForm *bsBusinessSkinForm1 = nullptr;

    void FormCreate(QObject *Sender);
    void memo3DblClick(QObject *Sender);
};

// The reading window created last, while it exists; null once it is destroyed.
extern TForm3 *Form3;
