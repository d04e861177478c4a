#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace browser {

// The languages the text pane colours.
enum class SourceLanguage { Plain, Markup, Vrml };

// The language of a document: its content first ("#VRML" at the start, or
// a "<" as the first visible character), then its name's suffix; plain
// text otherwise.
SourceLanguage sourceLanguageFor(const QString &fileName, QStringView text);

// What a stretch of source text is; each role gets a colour of its own.
enum class SyntaxRole {
    Tag,            // markup: <p, </p>, />, <!DOCTYPE …>, <?xml … ?>
    AttributeName,  // markup: href
    AttributeValue, // markup: "x.htm"
    Comment,        // markup <!-- … -->, VRML # …
    Entity,         // markup: &amp; &#8594;
    Keyword,        // VRML: DEF USE PROTO ROUTE TO IS field … TRUE FALSE NULL
    NodeType,       // VRML: Transform, Shape
    FieldName,      // VRML: translation, children
    Number,         // VRML: 1, -0.5, 2e3, 0xFF
    String,         // VRML: "text"
};

struct SyntaxSpan {
    int start = 0;
    int length = 0;
    SyntaxRole role = SyntaxRole::Tag;
    friend bool operator==(const SyntaxSpan &, const SyntaxSpan &) = default;
};

// One line's spans and the state the next line starts in (a comment, a tag
// or a quoted value may go on over several lines). Line state 0 is the
// start of a document.
struct LineSyntax {
    QList<SyntaxSpan> spans;
    int endState = 0;
};

LineSyntax markupLine(QStringView line, int state);
LineSyntax vrmlLine(QStringView line, int state);
LineSyntax sourceLine(SourceLanguage language, QStringView line, int state);

} // namespace browser
