#pragma once

#include <QLineEdit>

namespace controls {

// A one-line edit box with a flat border: one pixel of grey round a white field, instead of the
// sunken 3D edge.
class FlatEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr QRgb kBorderColor = 0x808080; // 8421504

    explicit FlatEdit(QWidget *parent = nullptr);
    ~FlatEdit() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace controls
