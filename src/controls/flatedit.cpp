#include "controls/flatedit.h"

#include <QPainter>

namespace controls {

FlatEdit::FlatEdit(QWidget *parent) : QLineEdit(parent)
{
    // The border is ours; the text keeps clear of it.
    setFrame(false);
    setTextMargins(2, 1, 1, 1);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

FlatEdit::~FlatEdit() = default;

void FlatEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(kBorderColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace controls
