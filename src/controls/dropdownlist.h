#pragma once

#include <QComboBox>

namespace controls {

// A drop-down list the user can only choose from. Every change of the selection that the user
// makes (a click in the dropped list, the arrow keys on the closed or the dropped list, the
// wheel) raises userSelectionChanged(); selections made by the program raise nothing. The
// dropped list shows up to 20 rows of 12 pixels.
//
// Drawn in the reader's "MacOS" look: a white field in a 1 px grey border and, at the right, a
// blue glass button with a black arrow on a light grey ground. With the keyboard focus the text
// field is highlighted.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kDroppedRows = 20;
    static constexpr int kRowHeight = 12;
    static constexpr QRgb kBorderColor = 0x7F7F7F;  // 8355711
    static constexpr QRgb kButtonGround = 0xE7E7E7; // 15198183
    // The button's width inside the border.
    static constexpr int kButtonWidth = 17;

    explicit DropDownList(QWidget *parent = nullptr);
    ~DropDownList() override;

    // Replaces all items and leaves the list without a selection. Each item shows its text
    // and keeps its data, which itemData() returns as given.
    void setItems(const QStringList &texts, const QList<QVariant> &data);

    int itemIndex() const { return currentIndex(); }
    // Selects by program: the index itself when it names an item, else no selection.
    void setItemIndex(int index);

    // Where the button is drawn, and the text field to its left, both inside the border.
    QRect buttonRect() const;
    QRect fieldRect() const;

    void showPopup() override;
    void hidePopup() override;

signals:
    void userSelectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Selection by the program goes through setItemIndex, which raises nothing.
    using QComboBox::setCurrentIndex;
    using QComboBox::setCurrentText;

    // The dropped list (a window of its own, with its view and scroll bars) is made and set up
    // when it first drops, not with the box: most starts never drop it.
    void prepareList();

    bool m_byProgram = false;
    bool m_listPrepared = false;
    QStyle *m_style = nullptr;
};

} // namespace controls
