/*
 * The Windows face name is kept, and the registered substitutions pick the installed face.
 */
#include "app/look.h"

namespace app {

QFont songFont(int pixels)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace app
