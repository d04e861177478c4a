#pragma once

class QApplication;

namespace webpane {

// Makes German the program's locale and installs Qt's German texts (context
// menus, standard buttons and the like) from Qt's own translations folder,
// and those of the web engine when they are there. False when the German texts of Qt's base could not be loaded;
// the program then runs with Qt's English texts.
bool installGermanTranslations(QApplication &app);

} // namespace webpane
