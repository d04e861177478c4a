#include "searchquery.h"

#include "searchfolding.h"

namespace viewer {

namespace {

bool isOpeningQuote(QChar c)
{
    return c == u'"' || c == u'„' || c == u'“';
}

bool isClosingQuote(QChar c)
{
    return c == u'"' || c == u'“' || c == u'”';
}

void addTerm(QList<SearchTerm> &terms, QStringView typed, bool phrase)
{
    const QString text = phrase ? typed.toString().simplified() : typed.toString();
    if (text.isEmpty())
        return;
    terms.append({text, foldedForSearch(text), phrase});
}

} // namespace

QString matchString(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + quoted + u'"';
}

QList<SearchTerm> parseSearchText(QStringView text)
{
    QList<SearchTerm> terms;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            ++i;
        } else if (isOpeningQuote(text[i])) {
            qsizetype end = i + 1;
            while (end < text.size() && !isClosingQuote(text[end]))
                ++end;
            addTerm(terms, text.mid(i + 1, end - i - 1), true);
            i = end + 1;
        } else {
            qsizetype end = i;
            while (end < text.size() && !text[end].isSpace() && !isOpeningQuote(text[end]))
                ++end;
            addTerm(terms, text.mid(i, end - i), false);
            i = end;
        }
    }
    return terms;
}

} // namespace viewer
