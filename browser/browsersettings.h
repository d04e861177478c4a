#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace browser {

// The layout of the two panes.
enum ViewTypes : qint16 {
    Uebereinander = 1, // browser pane above the text pane
    Nebeneinander = 2, // browser pane left, text pane right
    NurBrowser = 3,    // browser pane alone
    NurText = 4,       // text pane alone
};

// The eight values blickel keeps in "blickel.txt", in the file's order.
// Sizes and places are twips of the outer window.
struct BrowserSettings {
    qint16 ViewType = Uebereinander;
    int windowState = 0; // 0 normal, 1 minimized, 2 maximized
    int width = 9000;
    int height = 7000;
    int top = 500;
    int left = 500;
    int frameWidth = 4000;  // Picture1's width, used by "nebeneinander"
    int frameHeight = 3000; // Picture1's height, used by "übereinander"

    friend bool operator==(const BrowserSettings &, const BrowserSettings &) = default;
};

inline constexpr char settingsFileName[] = "blickel.txt";

// A number as the settings file holds it: a minus sign or a blank, the
// digits, one trailing blank (" 1 ", "-5 ").
QByteArray printForm(qint64 value);

// The file's eight lines, each ended by CR LF.
QByteArray formatSettings(const BrowserSettings &settings);

// Reads the eight values back: blanks around a value are skipped, a value
// ends at a comma or at the end of its line. All eight defaults when the
// text ends early, a value is no number, the first does not fit 16 bits or
// a size or place lies beyond what a screen can show.
BrowserSettings parseSettings(const QByteArray &bytes);

// Reads "blickel.txt" in the current directory (defaults when it cannot).
BrowserSettings Laden();

// Writes "blickel.txt" in the current directory in one piece: a failed
// write leaves the old file as it was. A symlink or anything but a regular
// file of that name is left alone: the settings are then not stored.
// False when nothing was written.
bool Speicher(const BrowserSettings &settings);

} // namespace browser
