/*
 * Puts together the source text of one method from fixed phrases and draws from a Random.
 * methodText writes a header, adds whole statements until the wanted size is reached, closes the
 * block and then settles the line ends. The Random belongs to the caller and moves on with each
 * draw, so adding, dropping or reordering draws changes what follows for the same seed.
 */
#include "MethodText.h"

#include "Random.h"

#include <vector>

namespace corvane::samplegen {

namespace {

// pick takes next() % size(), so a longer or reordered list, here or below, gives other texts for
// the same seed. An entry must hold no line end, or its second line would be no comment.
const std::vector<std::string> comments = {
    "; Prüft die Größe des Feldes, bevor gespeichert wird",
    "; vérifie la clé étrangère — déjà fait côté serveur ?",
    "; 注文番号を確認する",
    "; проверка суммы заказа",
    "; Ελέγχει το σύνολο της παραγγελίας",
    "; keep in step with the report form",
    "; TODO: ask Ana whether the discount still applies",
    "; the table may be locked by the nightly run",
};

const std::vector<std::string> tables = {
    ":WORK:ORDERS", ":WORK:CUSTOMER", ":PRIV:ANSWER", ":WORK:STOCK", ":WORK:LIEFERANT",
};

// These land between double quotes in the generated source, so no entry may contain one.
const std::vector<std::string> texts = {
    "Überweisung ausgeführt", "Straße fehlt", "Saved.", "Enregistrement modifié",
    "Record locked by another user", "件数", "Total: ",
};

const std::vector<std::string> fields = {
    "Order No", "Customer No", "Name", "Straße", "Amount", "Date", "Status",
};

std::string statement(Random &random, int depth)
{
    const std::string tab(std::size_t(depth), '\t');
    switch (random.between(0, 7)) {
    case 0:
        return tab + random.pick(comments);
    case 1: {
        const std::string &tbl = random.pick(tables);
        return tab + "if not tc.open(\"" + tbl + "\") then\n" + tab + "\tmsgStop(\"Problem\", \"Couldn't open " +
               tbl + "\")\n" + tab + "\treturn\n" + tab + "endIf";
    }
    case 2:
        return tab + "nTotal = nTotal + tc.\"" + random.pick(fields) + "\"";
    case 3:
        return tab + "scan tc for tc.\"" + random.pick(fields) + "\" <> blank():\n" + tab +
               "\tvaItems.addLast(tc.\"" + random.pick(fields) + "\")\n" + tab + "endScan";
    case 4:
        return tab + "message(\"" + random.pick(texts) + "\" + strVal(nTotal))";
    case 5:
        return tab + "for i from 1 to " + std::to_string(random.between(2, 40)) + "\n" + tab +
               "\tif vaItems[i] = \"" + random.pick(texts) + "\" then\n" + tab + "\t\tquitLoop\n" +
               tab + "\tendIf\n" + tab + "endFor";
    case 6:
        return tab + "switch\n" + tab + "\tcase nTotal > " + std::to_string(random.between(1, 999)) +
               " : fldStatus.value = \"" + random.pick(texts) + "\"\n" + tab +
               "\totherwise : fldStatus.value = \"\"\n" + tab + "endSwitch";
    default:
        return tab + "fldStatus.value = \"" + random.pick(texts) + "\"";
    }
}

// The names listed are events and get an eventInfo parameter; others, such as validateBox or
// proc1, become functions that return a Logical.
std::string header(const std::string &method)
{
    if (method == "Var")
        return "Var";
    if (method == "pushButton" || method == "open" || method == "arrive" || method == "depart" ||
        method == "setFocus" || method == "canDepart" || method == "mouseClick" ||
        method == "menuAction" || method == "newValue" || method == "changeValue" ||
        method == "action" || method == "close")
        return "method " + method + "(var eventInfo Event)";
    return "method " + method + "(const csTbl String) Logical";
}

} // namespace

std::string methodText(Random &random, const std::string &method, std::size_t bytes)
{
    std::string text = header(method) + "\n";
    if (method == "Var") {
        text += "\ttc\tTCursor\n\tvaItems\tArray[] String\n\tnTotal\tNumber\n";
        // The current length goes into the name and grows with each line, so no two of these
        // variables share one. The block starts with 55 bytes, so vs55 comes first.
        while (text.size() < bytes)
            text += "\tvs" + std::to_string(text.size()) + "\tString\t" + random.pick(comments) + "\n";
        text += "endVar";
    } else {
        if (random.chance(40))
            text += "var\n\ttc\tTCursor\n\ti\tSmallInt\nendVar\n";
        // A lower bound, tested between statements: the last one stays whole and may run past it,
        // and any CR comes on top.
        while (text.size() < bytes)
            text += statement(random, 1) + "\n";
        text += "endMethod";
    }

    // 0 to 14 leaves the LF alone, 15 to 19 decides at each line end by an even chance, and 20 to
    // 99 gives CR LF throughout.
    const int lineEnds = random.between(0, 99); // CR LF, LF, or both in one text
    if (lineEnds >= 15) {
        std::string crlf;
        crlf.reserve(text.size() + text.size() / 16);
        bool mixed = lineEnds < 20;
        for (char c : text) {
            if (c == '\n' && !(mixed && random.chance(50)))
                crlf += '\r';
            crlf += c;
        }
        text.swap(crlf);
    }
    return text;
}

} // namespace corvane::samplegen
