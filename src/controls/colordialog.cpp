#include "controls/colordialog.h"

#include <QColor>
#include <QColorDialog>

namespace controls {

namespace {
QColor toQColor(qint32 color)
{
    // System colours (and clNone) have bits above the 24 of a plain colour.
    const quint32 bits = quint32(color);
    if (bits & 0xff000000u)
        return Qt::black;
    return QColor(int(bits & 0xff), int((bits >> 8) & 0xff), int((bits >> 16) & 0xff));
}

qint32 fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16);
}
} // namespace

bool ColorDialog::execute(QWidget *parent)
{
    // A fresh dialog each time; QColorDialog keeps the custom colours for the process itself.
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(toQColor(m_color));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_color = fromQColor(dialog.selectedColor());
    return true;
}

} // namespace controls
