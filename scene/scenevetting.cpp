#include "scenevetting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
    kinds['\n'] = ByteKind::Newline;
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
                ++m_line;
            else if (kind != ByteKind::Blank)
                return;
            ++m_at;
        }
    }

    void skipComment()
    {
        const void *lineEnd = std::memchr(m_at, '\n', std::size_t(m_end - m_at));
        m_at = lineEnd ? static_cast<const char *>(lineEnd) : m_end;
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
            if (*m_at == '\n')
                ++m_line;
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
                if (*m_at == '\n')
                    ++m_line;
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

// Where Coin ends a field name at a node: a known name counts when it starts
// the word and no letter, digit or _ follows. Coin reads a longer name than
// that as an unknown field and stops, so taking the shorter one is safe.
bool startsWithFieldName(std::string_view word, std::string_view name)
{
    if (!word.starts_with(name))
        return false;
    if (word.size() == name.size())
        return true;
    const char next = word[name.size()];
    return !(std::isalnum(uchar(next)) || next == '_');
}

// The length of the name a PROTO or Script declares: Coin's VRML 2.0 names end
// at these characters (and at those that end a word anyway).
std::size_t declaredNameLength(std::string_view word)
{
    const std::size_t end = word.find_first_of("'().\\|\x7f"sv);
    return end == std::string_view::npos ? word.size() : end;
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

    bool declares(std::string_view name) const { return m_names.contains(name); }

    // Returns the declaration's index.
    int declare(std::string_view name, int line)
    {
        const auto [entry, added] = m_names.try_emplace(name, int(m_names.size()));
        if (added)
            m_lastUser.push_back(-1);
        m_declarations.push_back({entry->second, line, name});
        return int(m_declarations.size()) - 1;
    }

    // The PROTO of that declaration instances the declared name.
    void addUse(int declaration, std::string_view name)
    {
        const int used = m_names.at(name);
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
        const std::size_t nameCount = m_names.size();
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

    std::unordered_map<std::string_view, int> m_names;
    std::vector<Declaration> m_declarations;
    std::vector<Use> m_uses;
    std::vector<int> m_lastUser; // per name: the declaration that used it last
};

// ---- Vetting ----

// A string field a PROTO or a Script declares.
struct DeclaredField {
    std::string_view name;
    bool list;
};

// One open bracket.
struct Frame {
    char bracket = '{';
    std::string_view type;                    // the node's type; empty where no node opens
    std::span<const StringField> stringFields; // of a standard node
    int declaredFields = -1;  // of a Script or a PROTO instance; for an interface, where its fields go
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
        } else {
            return false;
        }
        return true;
    }

    bool declaresHere() const { return m_vrml2 && !m_frames.empty() && m_frames.back().declares; }

    // A PROTO gets a new list of string fields with each declaration.
    void declareProto(std::string_view name, bool external)
    {
        const int declaration = m_protos.declare(name, m_keywordLine);
        m_fieldLists.emplace_back();
        const int fields = int(m_fieldLists.size()) - 1;
        m_protoFields[name] = fields;
        m_pendingInterface = PendingInterface{fields, external};
        if (external)
            return;
        if (!m_openProtos.empty())
            m_protos.addUse(m_openProtos.back().declaration, name);
        m_openProtos.push_back({declaration, m_frames.size()});
    }

    // A declared string field is one from now on; its value is read as one.
    void declareField(const Token &token)
    {
        const bool single = m_declaredType == "SFString"sv;
        if (!single && m_declaredType != "MFString"sv)
            return;
        const std::size_t length = declaredNameLength(token.text);
        const DeclaredField field{token.text.substr(0, length), !single};
        Frame &frame = m_frames.back();
        if (frame.declaredFields < 0) { // a Script's first
            m_fieldLists.emplace_back();
            frame.declaredFields = int(m_fieldLists.size()) - 1;
        }
        m_fieldLists[std::size_t(frame.declaredFields)].push_back(field);
        if (m_declarationHasValue)
            readStringValue(token, length, field.list, false);
    }

    // A string field's name at a node: its value follows, read the way Coin
    // reads it.
    bool takeStringField(const Token &token)
    {
        if (m_frames.empty() || m_frames.back().type.empty())
            return false;
        const Frame &node = m_frames.back();
        const std::optional<DeclaredField> field = stringFieldAt(node, token.text);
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

    // The string field the word names at that node; a whole word first.
    std::optional<DeclaredField> stringFieldAt(const Frame &node, std::string_view word) const
    {
        std::optional<DeclaredField> found;
        auto consider = [&](std::string_view name, bool list) {
            if (startsWithFieldName(word, name) && (!found || name.size() > found->name.size()))
                found = DeclaredField{name, list};
        };
        for (const StringField &field : node.stringFields)
            consider(field.name, field.list);
        if (node.declaredFields >= 0)
            for (const DeclaredField &field : m_fieldLists[std::size_t(node.declaredFields)])
                consider(field.name, field.list);
        return found;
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

    bool isNodeType(std::string_view type) const
    {
        if (!m_vrml2)
            return std::ranges::binary_search(vrml1Nodes, type);
        return std::ranges::binary_search(vrml2Nodes, type) || m_protos.declares(type);
    }

    void open(const Token &token)
    {
        const bool brace = token.text == "{"sv;
        const std::optional<NodeType> node = brace ? m_nodeType : std::nullopt;
        if (node && !isNodeType(node->type)) {
            m_problem = noVrmlNode(node->line, node->type);
            return;
        }
        if (m_frames.size() >= std::size_t(deepestNesting)) {
            m_problem = tooDeep(token.line);
            return;
        }
        if (node)
            openNode(*node);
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

    void openNode(const NodeType &node)
    {
        Frame frame;
        frame.type = node.type;
        frame.stringFields = stringFieldsOf(node.type, m_vrml2);
        if (m_protos.declares(node.type)) {
            frame.declaredFields = m_protoFields.at(node.type);
            if (!m_openProtos.empty())
                m_protos.addUse(m_openProtos.back().declaration, node.type);
        } else if (m_vrml2 && node.type == "Script"sv) {
            frame.declares = true;
        }
        if (!node.defName.empty()) {
            frame.defName = node.defName;
            frame.serial = ++m_serial;
            m_latestDefs[node.defName] = frame.serial;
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
            quint64 &latest = m_latestDefs[frame.defName];
            if (latest == frame.serial)
                latest = 0;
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
            m_openProtos.pop_back();
        }
    }

    // A USE of a name whose latest DEF is still open puts a node inside itself.
    void checkUse(const Token &token)
    {
        const auto latest = m_latestDefs.find(token.text);
        if (latest != m_latestDefs.end() && latest->second != 0)
            m_problem = useInItself(token.line, token.text);
    }

    void countText(qsizetype characters)
    {
        m_textCharacters += characters;
        if (m_textCharacters > mostTextCharacters)
            m_problem = tooMuchText();
    }

    Tokenizer m_tokens;
    const bool m_vrml2;
    QString m_problem;
    Expecting m_expecting = Expecting::Nothing;
    std::string_view m_defName;      // the name right after DEF, until the next token
    std::string_view m_declaredType; // of the field being declared
    bool m_declarationHasValue = false;
    int m_keywordLine = 0; // of the last PROTO or EXTERNPROTO
    std::optional<NodeType> m_nodeType;
    std::optional<PendingInterface> m_pendingInterface;
    std::vector<Frame> m_frames;
    std::vector<OpenProto> m_openProtos;
    ProtoGraph m_protos;
    std::deque<std::vector<DeclaredField>> m_fieldLists;
    std::unordered_map<std::string_view, int> m_protoFields;    // the latest declaration's list
    std::unordered_map<std::string_view, quint64> m_latestDefs; // serial of the open latest DEF, 0 once closed
    quint64 m_serial = 0;
    qsizetype m_textCharacters = 0;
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
