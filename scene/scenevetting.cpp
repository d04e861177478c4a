#include "scenevetting.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scene {
namespace {

using namespace std::string_view_literals;

// The node types of VRML97, sorted.
constexpr std::array vrml2Nodes{
    "Anchor"sv, "Appearance"sv, "AudioClip"sv, "Background"sv, "Billboard"sv, "Box"sv, "Collision"sv, "Color"sv,
    "ColorInterpolator"sv, "Cone"sv, "Coordinate"sv, "CoordinateInterpolator"sv, "Cylinder"sv, "CylinderSensor"sv,
    "DirectionalLight"sv, "ElevationGrid"sv, "Extrusion"sv, "Fog"sv, "FontStyle"sv, "Group"sv, "ImageTexture"sv,
    "IndexedFaceSet"sv, "IndexedLineSet"sv, "Inline"sv, "LOD"sv, "Material"sv, "MovieTexture"sv, "NavigationInfo"sv,
    "Normal"sv, "NormalInterpolator"sv, "OrientationInterpolator"sv, "PixelTexture"sv, "PlaneSensor"sv,
    "PointLight"sv, "PointSet"sv, "PositionInterpolator"sv, "ProximitySensor"sv, "ScalarInterpolator"sv, "Script"sv,
    "Shape"sv, "Sound"sv, "Sphere"sv, "SphereSensor"sv, "SpotLight"sv, "Switch"sv, "Text"sv, "TextureCoordinate"sv,
    "TextureTransform"sv, "TimeSensor"sv, "TouchSensor"sv, "Transform"sv, "Viewpoint"sv, "VisibilitySensor"sv,
    "WorldInfo"sv,
};
static_assert(vrml2Nodes.size() == 54 && std::ranges::is_sorted(vrml2Nodes));

// The node types of VRML 1.0, sorted.
constexpr std::array vrml1Nodes{
    "AsciiText"sv, "Cone"sv, "Coordinate3"sv, "Cube"sv, "Cylinder"sv, "DirectionalLight"sv, "FontStyle"sv,
    "Group"sv, "IndexedFaceSet"sv, "IndexedLineSet"sv, "Info"sv, "LOD"sv, "Material"sv, "MaterialBinding"sv,
    "MatrixTransform"sv, "Normal"sv, "NormalBinding"sv, "OrthographicCamera"sv, "PerspectiveCamera"sv,
    "PointLight"sv, "PointSet"sv, "Rotation"sv, "Scale"sv, "Separator"sv, "ShapeHints"sv, "Sphere"sv, "SpotLight"sv,
    "Switch"sv, "Texture2"sv, "Texture2Transform"sv, "TextureCoordinate2"sv, "Transform"sv, "TransformSeparator"sv,
    "Translation"sv, "WWWAnchor"sv, "WWWInline"sv,
};
static_assert(vrml1Nodes.size() == 36 && std::ranges::is_sorted(vrml1Nodes));

// A field whose value Coin reads as strings: quoted, or unquoted up to the next
// white space, so brackets, quotes and # inside it are no structure.
struct StringField {
    std::string_view node;
    std::string_view name;
    bool list; // MFString: a [ ] list of strings or a single one
};

// The string fields of the VRML97 nodes as Coin has them (sorted by node).
constexpr std::array vrml2StringFields{
    StringField{"Anchor", "description", false}, StringField{"Anchor", "parameter", true},
    StringField{"Anchor", "url", true},          StringField{"AudioClip", "description", false},
    StringField{"AudioClip", "url", true},       StringField{"Background", "backUrl", true},
    StringField{"Background", "bottomUrl", true}, StringField{"Background", "frontUrl", true},
    StringField{"Background", "leftUrl", true}, StringField{"Background", "rightUrl", true},
    StringField{"Background", "topUrl", true},   StringField{"Fog", "fogType", false},
    StringField{"FontStyle", "family", true},    StringField{"FontStyle", "justify", true},
    StringField{"FontStyle", "language", false}, StringField{"FontStyle", "style", true},
    StringField{"ImageTexture", "url", true},    StringField{"Inline", "url", true},
    StringField{"MovieTexture", "url", true},    StringField{"NavigationInfo", "type", true},
    StringField{"Script", "url", true},          StringField{"Text", "string", true},
    StringField{"Viewpoint", "description", false}, StringField{"WorldInfo", "info", true},
    StringField{"WorldInfo", "title", false},
};
static_assert(std::ranges::is_sorted(vrml2StringFields, {}, &StringField::node));

// The same for VRML 1.0 (FontStyle's name is a font name, read alike).
constexpr std::array vrml1StringFields{
    StringField{"AsciiText", "string", true},   StringField{"FontStyle", "name", false},
    StringField{"Info", "string", false},       StringField{"Texture2", "filename", false},
    StringField{"WWWAnchor", "description", false}, StringField{"WWWAnchor", "name", false},
    StringField{"WWWInline", "name", false},
};
static_assert(std::ranges::is_sorted(vrml1StringFields, {}, &StringField::node));

std::span<const StringField> stringFieldsOf(std::string_view node, bool vrml2)
{
    const std::span<const StringField> all = vrml2 ? std::span<const StringField>(vrml2StringFields)
                                                   : std::span<const StringField>(vrml1StringFields);
    return std::ranges::equal_range(all, node, {}, &StringField::node);
}

// ---- Messages ----

// A name as the messages quote it; a very long one is cut.
QString quoted(std::string_view name)
{
    constexpr std::size_t longest = 60;
    if (name.size() <= longest)
        return u'„' + QString::fromUtf8(name.data(), qsizetype(name.size())) + u'“';
    std::size_t cut = longest;
    while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
        --cut;
    return u'„' + QString::fromUtf8(name.data(), qsizetype(cut)) + QStringLiteral("…“");
}

QString atLine(int line, const QString &what)
{
    return QStringLiteral("Zeile %1: ").arg(line) + what;
}

QString notVrml()
{
    return QStringLiteral("Die Datei ist keine VRML-Szene: ihre erste Zeile beginnt nicht mit "
                          "„#VRML V2.0“ oder „#VRML V1.0“.");
}

QString inventorFile()
{
    return QStringLiteral("Die Datei ist eine Inventor-Datei; gezeigt werden nur VRML-Szenen (#VRML V2.0 oder V1.0).");
}

QString noVrmlNode(int line, std::string_view type)
{
    return atLine(line, quoted(type) + QStringLiteral(" ist kein Knoten einer VRML-Szene."));
}

QString textureFromFile(int line)
{
    return atLine(line, QStringLiteral("Ein „Texture2“ mit Dateinamen wird nicht gelesen."));
}

QString ownFields(int line, std::string_view type)
{
    return atLine(line, QStringLiteral("Ein ") + quoted(type)
                            + QStringLiteral(" mit eigenen Feldern („fields“) wird nicht gelesen."));
}

QString protoInItself(int line, std::string_view name)
{
    return atLine(line, quoted(name) + QStringLiteral(" enthält sich selbst."));
}

QString useInItself(int line, std::string_view name)
{
    const std::string use = "USE " + std::string(name);
    return atLine(line, quoted(use) + QStringLiteral(" steht in ") + quoted(name) + QStringLiteral(" selbst."));
}

QString tooDeep(int line)
{
    return atLine(line, QStringLiteral("Die Szene ist tiefer als %1 Ebenen verschachtelt.").arg(deepestNesting));
}

QString tooManyNodes()
{
    return QStringLiteral("Die Szene ist zu groß: ihre PROTO-Instanzen ergeben zusammen mehr als %1 Knoten.")
        .arg(qint64(mostInstanceNodes));
}

QString tooMuchText()
{
    return QStringLiteral("Die Szene enthält mehr als %1 Zeichen Text.").arg(mostTextCharacters);
}

// ---- Tokens ----

enum class TokenKind { Word, String, Open, Close, End };

// A word, a string's contents (without the quotes, escapes kept) or a bracket,
// with the line it starts on.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    int line = 1;
};

// What a string field's value came to.
struct StringValue {
    qsizetype characters = 0;
    bool isReference = false; // the word IS: a PROTO field's name follows
};

enum class ByteKind : quint8 { Word, Blank, Newline, Bracket, Quote, Comment };

// Between tokens, control characters and commas separate words like blanks do.
constexpr std::array<ByteKind, 256> byteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    kinds.fill(ByteKind::Word);
    for (int b = 0; b <= ' '; ++b)
        kinds[b] = ByteKind::Blank;
    kinds['\n'] = kinds['\r'] = ByteKind::Newline;
    kinds[','] = ByteKind::Blank;
    kinds['{'] = kinds['}'] = kinds['['] = kinds[']'] = ByteKind::Bracket;
    kinds['"'] = ByteKind::Quote;
    kinds['#'] = ByteKind::Comment;
    return kinds;
}();

ByteKind kindOf(char c) { return byteKinds[uchar(c)]; }

// White space around string values, as Coin skips it: no control characters,
// and commas only in VRML 2.0.
bool isValueSpace(char c, bool vrml2)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || (vrml2 && c == ',');
}

// Splits VRML text into tokens, one at a time. The header line is a comment
// like any other; a string nobody closes runs to the end.
class Tokenizer final {
public:
    Tokenizer(std::string_view text, bool vrml2)
        : m_at(text.data()), m_end(text.data() + text.size()), m_vrml2(vrml2)
    {
    }

    Token next()
    {
        skipBlanksAndComments();
        if (m_at == m_end)
            return {TokenKind::End, {}, m_line};
        switch (kindOf(*m_at)) {
        case ByteKind::Bracket:
            return bracket();
        case ByteKind::Quote:
            return quotedString();
        default:
            return word();
        }
    }

    // Goes on from inside the word just read, where Coin ends a field name.
    void resumeAt(const char *at) { m_at = at; }

    // Reads a string field's value from here, as Coin does.
    StringValue stringValue(bool list)
    {
        skipValueSpace();
        if (list && m_at != m_end && *m_at == '[')
            return stringList();
        if (m_vrml2 && isReference()) {
            m_at += 2;
            return {0, true};
        }
        return {oneString(), false};
    }

private:
    void skipBlanksAndComments()
    {
        while (m_at != m_end) {
            const ByteKind kind = kindOf(*m_at);
            if (kind == ByteKind::Comment) {
                skipComment();
                continue;
            }
            if (kind == ByteKind::Newline)
                countLineBreak();
            else if (kind != ByteKind::Blank)
                return;
            ++m_at;
        }
    }

    // Coin ends a comment at a carriage return too.
    void skipComment()
    {
        while (m_at != m_end && *m_at != '\n' && *m_at != '\r')
            ++m_at;
    }

    // At \n, or at \r: \r\n counts once.
    void countLineBreak()
    {
        if (*m_at == '\n' || m_at + 1 == m_end || m_at[1] != '\n')
            ++m_line;
    }

    Token bracket()
    {
        const bool opens = *m_at == '{' || *m_at == '[';
        const Token token{opens ? TokenKind::Open : TokenKind::Close, std::string_view(m_at, 1), m_line};
        ++m_at;
        return token;
    }

    Token quotedString()
    {
        const int line = m_line;
        const char *begin = ++m_at;
        while (m_at != m_end && *m_at != '"') {
            if (*m_at == '\\' && m_at + 1 != m_end)
                ++m_at;
            if (*m_at == '\n' || *m_at == '\r')
                countLineBreak();
            ++m_at;
        }
        const Token token{TokenKind::String, std::string_view(begin, std::size_t(m_at - begin)), line};
        if (m_at != m_end)
            ++m_at;
        return token;
    }

    Token word()
    {
        const char *begin = m_at;
        while (m_at != m_end && kindOf(*m_at) == ByteKind::Word)
            ++m_at;
        return {TokenKind::Word, std::string_view(begin, std::size_t(m_at - begin)), m_line};
    }

    void skipValueSpace()
    {
        while (m_at != m_end) {
            if (*m_at == '#') {
                skipComment();
            } else if (isValueSpace(*m_at, m_vrml2)) {
                if (*m_at == '\n' || *m_at == '\r')
                    countLineBreak();
                ++m_at;
            } else {
                return;
            }
        }
    }

    StringValue stringList()
    {
        ++m_at;
        StringValue value;
        for (skipValueSpace(); m_at != m_end && *m_at != ']'; skipValueSpace())
            value.characters += oneString();
        if (m_at != m_end)
            ++m_at;
        return value;
    }

    // A value that is just the word IS.
    bool isReference() const
    {
        return m_end - m_at >= 2 && m_at[0] == 'I' && m_at[1] == 'S'
            && (m_end - m_at == 2 || isValueSpace(m_at[2], m_vrml2));
    }

    // One string, quoted or up to white space; its characters.
    qsizetype oneString()
    {
        if (m_at != m_end && *m_at == '"')
            return charactersIn(quotedString().text);
        const char *begin = m_at;
        while (m_at != m_end && !isValueSpace(*m_at, m_vrml2))
            ++m_at;
        return charactersIn(std::string_view(begin, std::size_t(m_at - begin)));
    }

    // UTF-8 sequences count once, and so does an escaped character with its
    // backslash (in a quoted string).
    static qsizetype charactersIn(std::string_view contents)
    {
        qsizetype count = 0;
        for (std::size_t i = 0; i < contents.size(); ++i) {
            if (contents[i] == '\\' && i + 1 < contents.size())
                ++i;
            if ((uchar(contents[i]) & 0xC0) != 0x80)
                ++count;
        }
        return count;
    }

    const char *m_at;
    const char *m_end;
    const bool m_vrml2;
    int m_line = 1;
};

// The length of the field name a word starts with: Coin ends names at these
// characters (and at those that end a word anyway).
std::size_t declaredNameLength(std::string_view word, bool vrml2)
{
    constexpr auto endsName = [](std::string_view ends) {
        std::array<bool, 256> table{};
        for (const char c : ends)
            table[uchar(c)] = true;
        return table;
    };
    static constexpr std::array<bool, 256> vrml2Ends = endsName("'().\\|\x7f"sv);
    static constexpr std::array<bool, 256> vrml1Ends = endsName("&'()+.\\|"sv);
    const std::array<bool, 256> &ends = vrml2 ? vrml2Ends : vrml1Ends;
    const auto end = std::ranges::find_if(word, [&](char c) { return ends[uchar(c)]; });
    return std::size_t(end - word.begin());
}

// The field names a word at a node may start with: up to where Coin ends
// names, and, shorter, up to the first character that is no letter, digit or
// _. Coin reads a longer name than a field's as an unknown field and stops, so
// trying the shorter one as well is safe.
std::array<std::string_view, 2> fieldNamesIn(std::string_view word, bool vrml2)
{
    const auto plain = std::ranges::find_if(word, [](char c) {
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    });
    return {word.substr(0, declaredNameLength(word, vrml2)), word.substr(0, std::size_t(plain - word.begin()))};
}

// Whether a declared field type is one Coin reads as strings, and if so,
// whether as a list.
std::optional<bool> stringTypeIsList(std::string_view type)
{
    if (type.starts_with("So"sv))
        type.remove_prefix(2);
    if (type == "SFString"sv || type == "SFName"sv)
        return false;
    if (type == "MFString"sv || type == "MFName"sv)
        return true;
    return std::nullopt;
}

// ---- PROTOs ----

// Which PROTO instances which. A PROTO that reaches itself would have Coin
// expand it forever. A PROTO declared inside another counts as used by it.
class ProtoGraph final {
public:
    struct Declaration {
        int name;
        int line;
        std::string_view spelled;
    };

    // A new PROTO name; returns its number.
    int addName()
    {
        m_lastUser.push_back(-1);
        return int(m_lastUser.size()) - 1;
    }

    // Returns the declaration's index.
    int declare(int name, int line, std::string_view spelled)
    {
        m_declarations.push_back({name, line, spelled});
        return int(m_declarations.size()) - 1;
    }

    // The PROTO of that declaration instances the PROTO of that name.
    void addUse(int declaration, int used)
    {
        if (std::exchange(m_lastUser[std::size_t(used)], declaration) == declaration)
            return;
        m_uses.push_back({m_declarations[std::size_t(declaration)].name, used, declaration});
    }

    // The PROTO whose use, earliest in the text, closes a cycle.
    std::optional<Declaration> firstInItself() const
    {
        if (!hasCycle(m_uses.size()))
            return std::nullopt;
        std::size_t low = 1;
        std::size_t high = m_uses.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (hasCycle(middle))
                high = middle;
            else
                low = middle + 1;
        }
        return m_declarations[std::size_t(m_uses[low - 1].declaration)];
    }

private:
    struct Use {
        int user;
        int used;
        int declaration;
    };

    // Whether the first useCount uses form a cycle: peels off the names
    // nothing uses until none is left; what remains lies on a cycle.
    bool hasCycle(std::size_t useCount) const
    {
        const std::size_t nameCount = m_lastUser.size();
        std::vector<int> usedBy(nameCount, 0);
        std::vector<std::size_t> firstUse(nameCount + 1, 0);
        for (std::size_t i = 0; i < useCount; ++i) {
            ++usedBy[std::size_t(m_uses[i].used)];
            ++firstUse[std::size_t(m_uses[i].user) + 1];
        }
        for (std::size_t n = 0; n < nameCount; ++n)
            firstUse[n + 1] += firstUse[n];
        std::vector<int> usedNames(useCount);
        std::vector<std::size_t> filled(firstUse.begin(), firstUse.end() - 1);
        for (std::size_t i = 0; i < useCount; ++i)
            usedNames[filled[std::size_t(m_uses[i].user)]++] = m_uses[i].used;

        std::vector<std::size_t> free;
        for (std::size_t n = 0; n < nameCount; ++n)
            if (usedBy[n] == 0)
                free.push_back(n);
        std::size_t peeled = 0;
        while (!free.empty()) {
            const std::size_t name = free.back();
            free.pop_back();
            ++peeled;
            for (std::size_t u = firstUse[name]; u < firstUse[name + 1]; ++u)
                if (--usedBy[std::size_t(usedNames[u])] == 0)
                    free.push_back(std::size_t(usedNames[u]));
        }
        return peeled < nameCount;
    }

    std::vector<Declaration> m_declarations;
    std::vector<Use> m_uses;
    std::vector<int> m_lastUser; // per name: the declaration that used it last
};

// ---- Vetting ----

// A string field at a node.
struct FieldName {
    std::string_view name;
    bool list;
};

// String fields declared by a PROTO or a Script: whether each is a list.
using DeclaredFields = QHash<QByteArrayView, bool>;

// A name as a hash key: a view into the scene's text.
QByteArrayView key(std::string_view name)
{
    return QByteArrayView(name.data(), qsizetype(name.size()));
}

// A PROTO's name: its number in the graph and its latest declaration's string fields.
struct ProtoName {
    int id;
    int fields;
};

// One open bracket.
struct Frame {
    char bracket = '{';
    std::string_view type;                    // the node's type; empty where no node opens
    std::span<const StringField> stringFields; // of a standard node
    int declaredFields = -1;  // of a Script or a PROTO instance; for an interface, where they go
    bool declares = false;    // a PROTO interface or a Script body
    bool external = false;    // an EXTERNPROTO interface: fields without values
    std::string_view defName;
    quint64 serial = 0; // tells DEFs of the same name apart
};

Frame bracketOnly(char bracket)
{
    Frame frame;
    frame.bracket = bracket;
    return frame;
}

// A word that names a node type if a { follows.
struct NodeType {
    std::string_view type;
    std::string_view defName;
    int line;
};

// A PROTO from its keyword to the end of its body.
struct OpenProto {
    int declaration;
    std::size_t depth;
    int name;
};

// The interface a PROTO or EXTERNPROTO name is waiting for.
struct PendingInterface {
    int declaredFields;
    bool external;
};

enum class Expecting { Nothing, DefName, UseName, IsName, ProtoName, ExternProtoName, FieldType, FieldName };

// Walks the tokens once and stops at the first problem.
class SceneVetter final {
public:
    SceneVetter(std::string_view text, bool vrml2) : m_tokens(text, vrml2), m_vrml2(vrml2) {}

    QString vet()
    {
        while (m_problem.isEmpty()) {
            const Token token = m_tokens.next();
            if (token.kind == TokenKind::End)
                break;
            take(token);
        }
        // Every use the graph holds came before the problem found, if any.
        if (const auto proto = m_protos.firstInItself())
            return protoInItself(proto->line, proto->spelled);
        return m_problem;
    }

private:
    void take(const Token &token)
    {
        switch (token.kind) {
        case TokenKind::Word:
            takeWord(token);
            return;
        case TokenKind::String:
            forgetWords();
            return;
        case TokenKind::Open:
            open(token);
            forgetWords();
            return;
        case TokenKind::Close:
            forgetWords();
            close();
            return;
        case TokenKind::End:
            return;
        }
    }

    void takeWord(const Token &token)
    {
        switch (std::exchange(m_expecting, Expecting::Nothing)) {
        case Expecting::DefName:
            m_defName = token.text;
            return;
        case Expecting::UseName:
            checkUse(token);
            return;
        case Expecting::IsName:
            return;
        case Expecting::ProtoName:
            declareProto(token.text, false);
            return;
        case Expecting::ExternProtoName:
            declareProto(token.text, true);
            return;
        case Expecting::FieldType:
            m_expecting = Expecting::FieldName;
            m_declaredType = token.text;
            return;
        case Expecting::FieldName:
            declareField(token);
            return;
        case Expecting::Nothing:
            break;
        }
        const std::string_view defName = std::exchange(m_defName, {});
        m_nodeType.reset();
        m_pendingInterface.reset();
        if (!takeKeyword(token) && !takeStringField(token))
            m_nodeType = NodeType{token.text, defName, token.line};
    }

    // Only a word right before { names a node type, and only right after DEF
    // names a DEF.
    void forgetWords()
    {
        m_expecting = Expecting::Nothing;
        m_defName = {};
        m_nodeType.reset();
        m_pendingInterface.reset();
    }

    bool takeKeyword(const Token &token)
    {
        const std::string_view word = token.text;
        if (word == "DEF"sv) {
            m_expecting = Expecting::DefName;
        } else if (word == "USE"sv) {
            m_expecting = Expecting::UseName;
            m_keywordLine = token.line;
        } else if (m_vrml2 && word == "IS"sv) {
            m_expecting = Expecting::IsName;
        } else if (m_vrml2 && (word == "PROTO"sv || word == "EXTERNPROTO"sv)) {
            m_expecting = word == "PROTO"sv ? Expecting::ProtoName : Expecting::ExternProtoName;
            m_keywordLine = token.line;
        } else if (declaresHere() && (word == "field"sv || word == "exposedField"sv)) {
            m_expecting = Expecting::FieldType;
            m_declarationHasValue = !m_frames.back().external;
        } else if (declaresHere() && (word == "eventIn"sv || word == "eventOut"sv)) {
            m_expecting = Expecting::FieldType;
            m_declarationHasValue = false;
        } else if (declaresOwnFields(word)) {
            m_problem = ownFields(token.line, m_frames.back().type);
        } else {
            return false;
        }
        return true;
    }

    // Coin lets any node declare fields of its own, and does not always survive it.
    bool declaresOwnFields(std::string_view word) const
    {
        if (!word.starts_with("fields"sv) || m_frames.empty() || m_frames.back().type.empty())
            return false;
        const auto names = fieldNamesIn(word, m_vrml2);
        return std::ranges::find(names, "fields"sv) != names.end();
    }

    bool declaresHere() const { return m_vrml2 && !m_frames.empty() && m_frames.back().declares; }

    // A PROTO gets a new list of string fields with each declaration.
    void declareProto(std::string_view name, bool external)
    {
        auto entry = m_protoNames.find(key(name));
        if (entry == m_protoNames.end())
            entry = m_protoNames.insert(key(name), ProtoName{m_protos.addName(), -1});
        m_fieldLists.emplace_back();
        entry->fields = int(m_fieldLists.size()) - 1;
        const ProtoName proto = *entry;
        const int declaration = m_protos.declare(proto.id, m_keywordLine, name);
        m_pendingInterface = PendingInterface{proto.fields, external};
        if (external)
            return;
        if (!m_openProtos.empty())
            m_protos.addUse(m_openProtos.back().declaration, proto.id);
        m_openProtos.push_back({declaration, m_frames.size(), proto.id});
        m_bodyNodes.push_back(0);
    }

    // A declared string field is one from now on; its value is read as one.
    void declareField(const Token &token)
    {
        const std::optional<bool> list = stringTypeIsList(m_declaredType);
        if (!list)
            return;
        const std::size_t length = declaredNameLength(token.text, m_vrml2);
        m_fieldLists[std::size_t(fieldListOf(m_frames.back()))].insert(key(token.text.substr(0, length)), *list);
        if (m_declarationHasValue)
            readStringValue(token, length, *list, false);
    }

    // Where the fields declared at that frame go; a Script's list is made on
    // its first declaration.
    int fieldListOf(Frame &frame)
    {
        if (frame.declaredFields < 0) {
            m_fieldLists.emplace_back();
            frame.declaredFields = int(m_fieldLists.size()) - 1;
        }
        return frame.declaredFields;
    }

    // A string field's name at a node: its value follows, read the way Coin
    // reads it.
    bool takeStringField(const Token &token)
    {
        if (m_frames.empty() || m_frames.back().type.empty())
            return false;
        const Frame &node = m_frames.back();
        const std::optional<FieldName> field = stringFieldAt(node, token.text);
        if (!field)
            return false;
        if (!m_vrml2 && node.type == "Texture2"sv && field->name == "filename"sv) {
            m_problem = textureFromFile(token.line);
            return true;
        }
        const bool text = field->name == "string"sv && node.type == (m_vrml2 ? "Text"sv : "AsciiText"sv);
        readStringValue(token, field->name.size(), field->list, text);
        return true;
    }

    // The string field the word starts with at that node; the longer name first.
    std::optional<FieldName> stringFieldAt(const Frame &node, std::string_view word) const
    {
        if (node.stringFields.empty() && node.declaredFields < 0)
            return std::nullopt;
        const auto names = fieldNamesIn(word, m_vrml2);
        for (const std::string_view name : std::span(names.data(), names[0] == names[1] ? 1 : 2)) {
            for (const StringField &field : node.stringFields)
                if (field.name == name)
                    return FieldName{name, field.list};
            if (node.declaredFields < 0)
                continue;
            const DeclaredFields &declared = m_fieldLists[std::size_t(node.declaredFields)];
            if (const auto field = declared.constFind(key(name)); field != declared.cend())
                return FieldName{name, *field};
        }
        return std::nullopt;
    }

    void readStringValue(const Token &word, std::size_t nameLength, bool list, bool text)
    {
        m_tokens.resumeAt(word.text.data() + nameLength);
        const StringValue value = m_tokens.stringValue(list);
        if (value.isReference)
            m_expecting = Expecting::IsName;
        else if (text)
            countText(value.characters);
    }

    bool isStandardNode(std::string_view type) const
    {
        return m_vrml2 ? std::ranges::binary_search(vrml2Nodes, type) : std::ranges::binary_search(vrml1Nodes, type);
    }

    // The PROTO declared under that name, if any (only VRML 2.0 has them).
    std::optional<ProtoName> protoNamed(std::string_view type) const
    {
        const auto proto = m_protoNames.constFind(key(type));
        if (proto == m_protoNames.cend())
            return std::nullopt;
        return *proto;
    }

    void open(const Token &token)
    {
        const bool brace = token.text == "{"sv;
        const std::optional<NodeType> node = brace ? m_nodeType : std::nullopt;
        const std::optional<ProtoName> proto = node ? protoNamed(node->type) : std::nullopt;
        if (node && !proto && !isStandardNode(node->type)) {
            m_problem = noVrmlNode(node->line, node->type);
            return;
        }
        if (m_frames.size() >= std::size_t(deepestNesting)) {
            m_problem = tooDeep(token.line);
            return;
        }
        if (node)
            openNode(*node, proto);
        else if (!brace && m_pendingInterface)
            openInterface(*m_pendingInterface);
        else
            m_frames.push_back(bracketOnly(brace ? '{' : '['));
    }

    void openInterface(const PendingInterface &interface)
    {
        Frame frame = bracketOnly('[');
        frame.declaredFields = interface.declaredFields;
        frame.declares = true;
        frame.external = interface.external;
        m_frames.push_back(frame);
    }

    void openNode(const NodeType &node, const std::optional<ProtoName> &proto)
    {
        Frame frame;
        frame.type = node.type;
        frame.stringFields = stringFieldsOf(node.type, m_vrml2);
        countNodes(proto ? nodesOf(proto->id) : 1.0, bool(proto));
        if (proto) {
            frame.declaredFields = proto->fields;
            if (!m_openProtos.empty())
                m_protos.addUse(m_openProtos.back().declaration, proto->id);
        } else if (m_vrml2 && node.type == "Script"sv) {
            frame.declares = true;
        }
        if (!node.defName.empty()) {
            frame.defName = node.defName;
            frame.serial = ++m_serial;
            m_openDefs.insert(key(node.defName), frame.serial);
        }
        m_frames.push_back(frame);
    }

    void close()
    {
        if (m_frames.empty())
            return; // one too many: Coin says so
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        if (frame.serial) {
            const auto latest = m_openDefs.find(key(frame.defName));
            if (latest != m_openDefs.end() && *latest == frame.serial)
                m_openDefs.erase(latest);
        }
        if (frame.external)
            m_tokens.stringValue(true); // the EXTERNPROTO's URLs
        closeProtos(frame.bracket);
    }

    // A PROTO ends with the { } of its body, or where the brackets around it end.
    void closeProtos(char bracket)
    {
        while (!m_openProtos.empty()) {
            const std::size_t depth = m_openProtos.back().depth;
            if (m_frames.size() > depth || (m_frames.size() == depth && bracket != '{'))
                return;
            const auto name = std::size_t(m_openProtos.back().name);
            if (m_nodesOfProto.size() <= name)
                m_nodesOfProto.resize(name + 1, 1.0);
            m_nodesOfProto[name] = std::max(1.0, m_bodyNodes.back());
            m_bodyNodes.pop_back();
            m_openProtos.pop_back();
        }
    }

    // A USE of a name whose latest DEF is still open puts a node inside itself.
    void checkUse(const Token &token)
    {
        if (m_openDefs.contains(key(token.text)))
            m_problem = useInItself(m_keywordLine, token.text);
    }

    void countText(qsizetype characters)
    {
        m_textCharacters += characters;
        if (m_textCharacters > mostTextCharacters)
            m_problem = tooMuchText();
    }

    // Coin copies a PROTO's body into every instance, nested instances and
    // all, and takes more than twice as long for twice as many: a few lines
    // can stand for billions of nodes. What the instances come to is bounded.
    double nodesOf(int proto) const
    {
        return std::size_t(proto) < m_nodesOfProto.size() ? m_nodesOfProto[std::size_t(proto)] : 1.0;
    }
    void countNodes(double nodes, bool instance)
    {
        if (!m_bodyNodes.empty())
            m_bodyNodes.back() += nodes;
        if (!instance)
            return;
        m_instanceNodes += nodes;
        if (m_instanceNodes > mostInstanceNodes && m_problem.isEmpty())
            m_problem = tooManyNodes();
    }

    Tokenizer m_tokens;
    const bool m_vrml2;
    QString m_problem;
    Expecting m_expecting = Expecting::Nothing;
    std::string_view m_defName;      // the name right after DEF, until the next token
    std::string_view m_declaredType; // of the field being declared
    bool m_declarationHasValue = false;
    int m_keywordLine = 0; // of the last USE, PROTO or EXTERNPROTO
    std::optional<NodeType> m_nodeType;
    std::optional<PendingInterface> m_pendingInterface;
    std::vector<Frame> m_frames;
    std::vector<OpenProto> m_openProtos;
    ProtoGraph m_protos;
    std::deque<DeclaredFields> m_fieldLists;
    QHash<QByteArrayView, ProtoName> m_protoNames;
    QHash<QByteArrayView, quint64> m_openDefs; // names whose latest DEF is open, with its serial
    quint64 m_serial = 0;
    qsizetype m_textCharacters = 0;
    std::vector<double> m_nodesOfProto; // per PROTO name: the nodes one instance comes to
    std::vector<double> m_bodyNodes;    // per open PROTO body: its nodes so far
    double m_instanceNodes = 0; // all instances, in bodies too, filled in
};

} // namespace

QString vetSceneText(const QByteArray &text)
{
    const std::string_view view(text.constData(), std::size_t(text.size()));
    const bool vrml2 = view.starts_with("#VRML V2.0"sv);
    if (!vrml2 && !view.starts_with("#VRML V1.0"sv))
        return view.starts_with("#Inventor"sv) ? inventorFile() : notVrml();
    return SceneVetter(view, vrml2).vet();
}

} // namespace scene
