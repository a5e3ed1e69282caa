#pragma once

namespace app {

// Installs Qt's own Simplified Chinese texts (buttons of message boxes, the colour dialog, the
// banner's page menu), whatever the desktop's language: every text of the program is Chinese,
// and Qt's English would sit beside it. Call once, after the application object exists.
// Returns false when a translation is not installed; the texts then stay English.
bool loadChineseTranslations();

} // namespace app
