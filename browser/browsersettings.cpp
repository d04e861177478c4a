#include "browsersettings.h"

#include "documentfile.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace browser {

QByteArray printForm(qint64 value)
{
    const QByteArray digits = QByteArray::number(value < 0 ? -value : value);
    return (value < 0 ? "-" : " ") + digits + ' ';
}

QByteArray formatSettings(const BrowserSettings &s)
{
    QByteArray out;
    for (qint64 value : {qint64(s.ViewType), qint64(s.windowState), qint64(s.width), qint64(s.height),
                         qint64(s.top), qint64(s.left), qint64(s.frameWidth), qint64(s.frameHeight)}) {
        out += printForm(value) + "\r\n";
    }
    return out;
}

namespace {

// The largest length a window system places: 32767 pixels of 15 twips.
constexpr qint64 largestScreenTwips = 32767 * 15;

// Walks the file value by value.
class ValueReader {
public:
    explicit ValueReader(const QByteArray &bytes) : m_bytes(bytes) {}

    // The next value as a whole number (a fraction rounds to the nearest),
    // or nothing when the file has ended or the value is no number.
    std::optional<qint64> next()
    {
        skipBlanks();
        if (m_pos >= m_bytes.size())
            return std::nullopt;
        qsizetype end = m_pos;
        while (end < m_bytes.size() && !isSeparator(m_bytes.at(end)))
            ++end;
        const QByteArray token = m_bytes.mid(m_pos, end - m_pos).trimmed();
        m_pos = end;
        skipSeparator();
        bool ok = false;
        const double value = token.toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::abs(value) > double(std::numeric_limits<int>::max()))
            return std::nullopt;
        return qint64(std::llround(value));
    }

private:
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

    void skipBlanks()
    {
        while (m_pos < m_bytes.size() && (m_bytes.at(m_pos) == ' ' || m_bytes.at(m_pos) == '\t'))
            ++m_pos;
    }

    // One comma or one line end (CR LF, LF or CR).
    void skipSeparator()
    {
        if (m_pos >= m_bytes.size())
            return;
        const char c = m_bytes.at(m_pos++);
        if (c == '\r' && m_pos < m_bytes.size() && m_bytes.at(m_pos) == '\n')
            ++m_pos;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

BrowserSettings parseSettings(const QByteArray &bytes)
{
    ValueReader reader(bytes);
    qint64 values[8];
    for (qint64 &value : values) {
        const std::optional<qint64> read = reader.next();
        if (!read)
            return {};
        value = *read;
    }
    if (values[0] < std::numeric_limits<qint16>::min() || values[0] > std::numeric_limits<qint16>::max())
        return {};
    // Sizes and places no screen can show are as bad as no number at all;
    // bounding them here keeps every later sum far from overflowing.
    for (const qint64 value : std::span(values).subspan(1)) {
        if (value < -largestScreenTwips || value > largestScreenTwips)
            return {};
    }
    return BrowserSettings{qint16(values[0]), int(values[1]), int(values[2]), int(values[3]),
                           int(values[4]), int(values[5]), int(values[6]), int(values[7])};
}

// The settings file is read like a document, never blocking on something
// that is no regular file, and written in one piece as the program's own
// file: never through a symlink, never onto anything but a regular file.
BrowserSettings Laden()
{
    const std::optional<QByteArray> bytes = readDocumentBytes(QString::fromLatin1(settingsFileName));
    return bytes ? parseSettings(*bytes) : BrowserSettings{};
}

bool Speicher(const BrowserSettings &settings)
{
    return writeProgramFile(QString::fromLatin1(settingsFileName), formatSettings(settings));
}

} // namespace browser
