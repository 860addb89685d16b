/*
 * Searches for old names that still occur after a set of renames. The names and aliases are
 * gathered first, so every old name is looked for under all the aliases involved, not just its
 * own.
 */
#include "runtime/NamesLeft.h"

#include "host/frontend/SourceSearch.h"

#include <algorithm>

namespace host {

namespace {

// "APP1" of ":APP1:ORDERS.FSL"; "" for a form named by its path.
std::string aliasOf(const std::string &form)
{
    // The shortest form that can hold an alias is ":A:".
    if (form.size() < 3 || form[0] != ':')
        return {};
    const std::size_t end = form.find(':', 1);
    return end == std::string::npos ? std::string() : form.substr(1, end - 1);
}

template <typename T>
void addOnce(std::vector<T> &items, const T &item)
{
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

} // namespace

std::vector<NameLeft> namesLeftAfter(const std::vector<RenameRecord> &renames)
{
    std::vector<std::string> names;
    std::vector<std::string> aliases;
    for (const RenameRecord &rename : renames) {
        addOnce(names, rename.oldName);
        if (const std::string alias = aliasOf(rename.form); !alias.empty())
            addOnce(aliases, alias);
    }
    std::vector<NameLeft> left;
    // Forms named only by path give no alias to search, so the answer is empty.
    if (aliases.empty())
        return left;
    for (const std::string &name : names) {
        SourceSearchRequest request;
        request.pattern = name;
        // The name is taken literally and as a whole word: "Total" does not match in "Totals".
        request.fixedText = true;
        request.wholeWords = true;
        request.aliases = aliases;
        request.detail = SourceSearchDetail::MethodNames;
        SourceSearch search;
        // A name whose search cannot be prepared is missing from the answer, just like one with no
        // matches.
        if (!search.prepare(request))
            continue;
        // Only the totals count, so the batches are dropped.
        const SourceSearchTotals totals = search.run([](SourceSearchBatch &&) {});
        if (totals.methodsMatched > 0)
            left.push_back(NameLeft{name, totals.methodsMatched});
    }
    return left;
}

} // namespace host
