/*
 * Holds the language's reserved words and answers two questions about source text without regard
 * to case. The list keeps the usual spelling for callers that want it, while isLanguageKeyword()
 * looks words up in an upper-cased set derived from it, so a word added to the list is recognized
 * by both.
 */
#include "host/frontend/LanguageKeywords.h"

#include "host/Strings.h"

#include <algorithm>
#include <set>

namespace host {

const std::vector<std::string> &languageKeywords()
{
    static const std::vector<std::string> keywords{
        // Declarations and blocks
        "method", "endMethod", "proc", "endProc", "var", "endVar", "const", "endConst", "type",
        "endType", "uses", "endUses", "Record", "endRecord", "Array", "DynArray",
        // Control
        "if", "then", "else", "endIf", "switch", "case", "otherwise", "endSwitch", "while",
        "endWhile", "for", "from", "to", "step", "endFor", "forEach", "in", "endForEach", "scan",
        "endScan", "loop", "quitLoop", "return", "try", "onFail", "endTry",
        // Operators
        "and", "or", "not",
        // Basic types
        "AnyType", "Logical", "String", "SmallInt", "ShortInt", "LongInt", "Number", "Currency",
        "Date", "Time", "DateTime", "Memo",
        // Constants and the objects a method names itself by
        "True", "False", "self", "subject", "container",
    };
    return keywords;
}

bool isLanguageKeyword(std::string_view word)
{
    // Built once, on the first call. The words put in and the word looked up must go through the
    // same upper(), or they would not match.
    static const std::set<std::string> upperCased = [] {
        std::set<std::string> words;
        for (const std::string &keyword : languageKeywords())
            words.insert(upper(keyword));
        return words;
    }();
    return upperCased.count(upper(word)) > 0;
}

bool isMethodSource(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto start = std::find_if_not(text.begin(), text.end(), isBlank);
    const std::string_view rest = text.substr(std::size_t(start - text.begin()));
    // The length test guards rest[6], and the blank required there rejects longer words:
    // "methodical x" fails, as does "method" with nothing after it. Text of blanks alone leaves
    // `rest` empty and fails too.
    return rest.size() > 6 && upper(rest.substr(0, 6)) == "METHOD" && isBlank(rest[6]);
}

} // namespace host
