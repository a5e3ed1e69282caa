#pragma once

#include <QRadioButton>

namespace controls {

// A radio button whose becameChecked() is raised only when it becomes checked, by the user or by
// the program, after the other buttons of its group (its auto-exclusive siblings) were unchecked.
// Setting the state it already has raises nothing. The arrow keys move the focus and the check
// through the group in reading order, round from the last to the first. Tab stops once in the
// group, at its checked button (at its first while none is checked).
class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit RadioButton(QWidget *parent = nullptr);
    explicit RadioButton(const QString &text, QWidget *parent = nullptr);
    ~RadioButton() override;

    // Unlike QAbstractButton's, unchecking the checked button of a group really unchecks it.
    void setChecked(bool checked);

signals:
    // Its click handler runs on this, never on a click of the button that is already checked.
    void becameChecked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void onToggled(bool checked);
    // The auto-exclusive radio buttons of this one's group, itself included.
    QList<QRadioButton *> groupButtons() const;
    void updateTabStops();
};

} // namespace controls
