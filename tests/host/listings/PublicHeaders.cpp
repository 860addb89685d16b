/*
 * Extracts classes, enums, members and constants from a directory of C++ headers without a
 * compiler. Each header is cut into tokens, and a Scanner then walks them by recursive descent,
 * adding what it finds to one shared PublicHeaders result. The walk is driven by an index passed
 * by reference: each handler must leave it just after the construct it read, while scope leaves it
 * on the closing brace for its caller to step over.
 */
#include "PublicHeaders.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Identifiers, numbers and single punctuation characters; comments,
// preprocessor lines and the contents of literals dropped.
std::vector<std::string> tokenize(const std::string &text)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    // Whitespace does not clear this, so an indented "#" still starts a preprocessor line, while
    // one after another token does not.
    bool lineStart = true;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (lineStart && c == '#') {
            // A backslash skips two characters, so a directive continued over a line break is
            // dropped as a whole.
            while (i < text.size() && text[i] != '\n')
                i += text[i] == '\\' ? 2 : 1;
        } else if (text.compare(i, 2, "//") == 0) {
            // A comment on a last line without a line break makes i npos, which the check at the
            // end of the loop turns into a normal finish.
            i = text.find('\n', i);
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i) + 2;
        } else if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != c)
                j += text[j] == '\\' ? 2 : 1;
            // Only the pair of quotes is kept, so a brace or semicolon inside a literal cannot
            // upset the matching of groups.
            tokens.push_back(std::string(1, c) + c);
            i = j + 1;
            lineStart = false;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
                ++j;
            tokens.push_back(text.substr(i, j - i));
            i = j;
            lineStart = false;
        } else {
            // Punctuation is never joined: "::" becomes two ":" tokens.
            tokens.emplace_back(1, c);
            ++i;
            lineStart = false;
        }
        if (i == std::string::npos)
            break;
    }
    return tokens;
}

bool isIdentifier(const std::string &token)
{
    return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

class Scanner {
public:
    Scanner(std::vector<std::string> tokens, std::string header, PublicHeaders &out)
        : m_t(std::move(tokens)), m_header(std::move(header)), m_out(out)
    {
    }

    void run()
    {
        std::size_t i = 0;
        scope(i, "", false);
    }

private:
    const std::string &at(std::size_t i) const
    {
        // Reading past the end gives an empty token, so callers can look ahead without checking
        // bounds. It is static because a reference to it is returned.
        static const std::string none;
        return i < m_t.size() ? m_t[i] : none;
    }

    // The index after the group that opens at i ("(", "{", "<" or "[").
    std::size_t skipGroup(std::size_t i) const
    {
        const std::string open = at(i);
        const std::string close = open == "(" ? ")" : open == "{" ? "}" : open == "<" ? ">" : "]";
        // Only the opening kind of bracket is counted. For "( a ( b ) ) c" the depth goes 1, 2, 1,
        // 0 and the result is the index of c.
        int depth = 0;
        for (; i < m_t.size(); ++i) {
            if (m_t[i] == open)
                ++depth;
            else if (m_t[i] == close && --depth == 0)
                return i + 1;
        }
        throw std::runtime_error(m_header + ": unbalanced " + open);
    }

    // Reads the declarations of a namespace (owner "") or a class body up to
    // its closing brace.
    void scope(std::size_t &i, const std::string &owner, bool isClass, bool publicByDefault = false)
    {
        bool isPublic = publicByDefault;
        while (i < m_t.size() && at(i) != "}") {
            const std::string &word = at(i);
            if (word == ";") {
                ++i;
            } else if (word == "namespace") {
                // Skips the name, including one such as a::b. The owner is passed on unchanged, so
                // namespaces do not appear in qualified names.
                while (at(i) != "{")
                    ++i;
                ++i;
                scope(i, owner, false);
                ++i;
            } else if (word == "template") {
                // Skips just the parameter list; the templated declaration is read on the next
                // turn like any other.
                i = skipGroup(i + 1);
            } else if (isClass && (word == "public" || word == "private" || word == "protected") &&
                       at(i + 1) == ":") {
                isPublic = word == "public";
                i += 2;
            } else if (word == "class" || word == "struct") {
                // A class in a non-public section is still read, as hidden, because the index has
                // to get past it.
                classDeclaration(i, owner, isClass && !isPublic);
            } else if (word == "enum") {
                enumDeclaration(i, owner, isClass && !isPublic);
            } else if (word == "using" || word == "friend" || word == "static_assert") {
                i = statementEnd(i);
            } else {
                // The end is worked out for non-public declarations too, so that they are skipped
                // whole.
                const std::size_t end = statementEnd(i);
                if (!isClass || isPublic)
                    declaration(i, end, owner, isClass);
                i = end;
            }
        }
    }

    // The index after a declaration: after its ";", or after the body of a
    // function defined in place.
    std::size_t statementEnd(std::size_t i) const
    {
        // Tells a function body from an initializer. After a parameter list, "{" opens a body that
        // ends the declaration without a ";"; in "int a{3};" no parameters were seen, so the
        // search goes on to the ";".
        bool sawParameters = false;
        while (i < m_t.size()) {
            const std::string &t = at(i);
            if (t == ";")
                return i + 1;
            if (t == "(" || t == "[") {
                sawParameters = sawParameters || t == "(";
                i = skipGroup(i);
            } else if (t == "{") {
                i = skipGroup(i);
                if (sawParameters)
                    return at(i) == ";" ? i + 1 : i;
            } else if (t == "}") {
                // This brace closes the enclosing scope, so it is left for scope to stop on.
                return i;
            } else {
                ++i;
            }
        }
        return i;
    }

    void classDeclaration(std::size_t &i, const std::string &owner, bool hidden)
    {
        const std::string name = at(i + 1);
        const bool isStruct = at(i) == "struct";
        std::size_t j = i + 2;
        bool derived = false;
        // A ":" between the name and the body marks a base class list.
        while (j < m_t.size() && at(j) != "{" && at(j) != ";")
            if (at(j++) == ":")
                derived = true;
        if (at(j) == ";") { // a declaration only
            i = j + 1;
            return;
        }
        const std::string qualified = owner.empty() ? name : owner + "::" + name;
        // Recorded before the body is read, so an outer class comes before its nested ones.
        if (!hidden)
            m_out.classes.push_back({qualified, derived});
        i = j + 1;
        // A hidden body is jumped over from its "{" at j, so nothing nested in it is recorded.
        // Otherwise scope starts after the brace, with public as the default for a struct.
        if (hidden) {
            i = skipGroup(j);
        } else {
            scope(i, qualified, true, isStruct);
            ++i;
        }
        // Takes the ";" after the closing brace, along with any variable declared there.
        i = statementEnd(i);
    }

    void enumDeclaration(std::size_t &i, const std::string &owner, bool hidden)
    {
        std::size_t j = i + 1;
        if (at(j) == "class" || at(j) == "struct")
            ++j;
        PublicHeaders::Enum decl{owner.empty() ? at(j) : owner + "::" + at(j), {}};
        // Passes over an underlying type, as in "enum E : int {".
        while (at(j) != "{")
            ++j;
        ++j;
        // Counts as the language does: "A, B = 5, C" gives 0, 5 and 6.
        long long next = 0;
        while (at(j) != "}") {
            std::string name = at(j++);
            if (at(j) == "=") {
                next = std::stoll(at(j + 1));
                j += 2;
            }
            decl.enumerators.emplace_back(name, next++);
            if (at(j) == ",")
                ++j;
        }
        if (!hidden)
            m_out.enums.push_back(std::move(decl));
        i = statementEnd(j + 1);
    }

    // Sorts one declaration into function, data member or constant. The first identifier directly
    // before "(" is a function's name; failing that, the last identifier before "=", "{" or the
    // end names the variable, so "constexpr int kMax = 3;" yields kMax.
    void declaration(std::size_t begin, std::size_t end, const std::string &owner, bool isClass)
    {
        // Constructors carry the unqualified name: the owner "A::B" is cut to "B".
        const std::string bareOwner = owner.substr(owner.rfind(':') == std::string::npos ? 0 : owner.rfind(':') + 1);
        int angle = 0;
        bool isConstexpr = false;
        std::string lastName;
        for (std::size_t i = begin; i < end; ++i) {
            const std::string &t = at(i);
            if (t == "<")
                ++angle;
            else if (t == ">")
                --angle;
            else if (t == "constexpr")
                isConstexpr = true;
            // Template arguments are passed over, so the parenthesis in "std::function<void(int)>
            // f;" does not make f a function.
            if (angle > 0)
                continue;
            // Operators and destructors are not recorded.
            if (t == "operator" || t == "~")
                return;
            if (isIdentifier(t) && at(i + 1) == "(") {
                if (t == bareOwner || t == "requires")
                    return; // a constructor
                m_out.members.push_back({owner, t, parameterCount(i + 1), m_header});
                return;
            }
            if (t == "=" || t == "{")
                break;
            if (isIdentifier(t))
                lastName = t;
        }
        if (lastName.empty())
            return;
        // -1 marks a data member, as opposed to 0 for a function without parameters. Outside a
        // class only constexpr variables are kept.
        if (isClass)
            m_out.members.push_back({owner, lastName, -1, m_header});
        else if (isConstexpr)
            m_out.constants.push_back(lastName);
    }

    int parameterCount(std::size_t open) const
    {
        const std::size_t close = skipGroup(open) - 1;
        if (close == open + 1 || (close == open + 2 && at(open + 1) == "void"))
            return 0;
        int count = 1;
        int depth = 0;
        // Only commas outside nested brackets separate parameters: "(int a, std::pair<int, int>
        // b)" counts 2.
        for (std::size_t i = open + 1; i < close; ++i) {
            const std::string &t = at(i);
            if (t == "(" || t == "<" || t == "{" || t == "[")
                ++depth;
            else if (t == ")" || t == ">" || t == "}" || t == "]")
                --depth;
            else if (t == "," && depth == 0)
                ++count;
        }
        return count;
    }

    std::vector<std::string> m_t;
    std::string m_header;
    PublicHeaders &m_out;
};

} // namespace

PublicHeaders scanPublicHeaders(const std::string &directory)
{
    PublicHeaders headers;
    // Subdirectories are not entered, and the iteration order is unspecified, so callers should
    // not rely on the order of headers in the result.
    for (const auto &entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() != ".h")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        Scanner(tokenize(text.str()), "host/" + entry.path().filename().string(), headers).run();
    }
    return headers;
}
