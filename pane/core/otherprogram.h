#pragma once

class QUrl;
class QWidget;

namespace webpane {

// Asks the reader whether a link to another program (mailto:, ssh: …) may
// be opened; true when the answer is yes. Web pages (http, https) need no
// question.
bool mayOpenInOtherProgram(const QUrl &url, QWidget *parent);

} // namespace webpane
