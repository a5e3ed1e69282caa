#pragma once

#include <QCheckBox>

namespace controls {

// A check box in the reader's "MacOS" look, on its own background (the palette's window
// colour): a white glass square that turns blue glass with a dark tick while checked, the
// caption beside it. It behaves as QCheckBox does: toggled() on every change of its state.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);
    explicit CheckBox(const QString &text, QWidget *parent = nullptr);
    ~CheckBox() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace controls
