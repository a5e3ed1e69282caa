#pragma once

#include <QAbstractSpinBox>

namespace controls {

// The whole-number font-size spin box. Its text is whatever the user typed or pasted; value()
// reads it as a whole number, and text that is not one reads as minValue(). Every change of the
// text, by the user or by the program, raises change() once.
//
// Drawn flat: a white face, pale cream while it has the keyboard focus, in a 1 px grey border,
// with flat up and down buttons at the right.
class FlatSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY change USER true)
public:
    static constexpr QRgb kFace = 0xFFFFFF;
    static constexpr QRgb kFocusedFace = 0xFFF5EC; // 15529471
    static constexpr QRgb kBorderColor = 0x808080; // 8421504
    static constexpr QRgb kButtonFace = 0xE7E7E7;
    // The width of each button, right of a 1 px dividing line.
    static constexpr int kButtonWidth = 12;

    explicit FlatSpinEdit(QWidget *parent = nullptr);
    ~FlatSpinEdit() override;

    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    void setMinValue(int value);
    void setMaxValue(int value);

    // The text as a whole number, not limited to the range.
    int value() const;
    // Limits the value to the range, then replaces the text when it differs.
    void setValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void change();

protected:
    bool event(QEvent *event) override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateFace();
    void onTextChanged(const QString &text);

    int m_min = 9;
    int m_max = 24;
    QString m_lastText;
};

} // namespace controls
