/*
 * Makes sample forms in memory, as a flat list of objects that name their parent by index.
 * sampleForm seeds a Random from the options and the form's index, puts the form itself at index
 * 0, lets TreeBuilder append the other objects and then has addMethods spread method texts over
 * them. The tree must be complete before the methods, which are dealt out among the objects
 * present. All steps draw from the one Random, so their order is part of the result. wideForm
 * builds a plain form without any draws.
 */
#include "samplegen/SampleApp.h"

#include "MethodText.h"
#include "Random.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace corvane::samplegen {

namespace {

const std::vector<std::string> formWords = {"ORDR", "CUST", "INVC", "PROD", "STCK",
                                            "SUPP", "EMPL", "PAYM", "SHIP", "RPRT"};
const std::vector<std::string> nameWords = {"Order", "Customer", "Amount", "Date", "Status",
                                            "Total", "Name", "Street", "City", "Note"};
const std::vector<std::string> captions = {"OK", "Cancel", "Do_it!", "Überprüfen", "Drucken",
                                           "Enregistrer", "Help", "検索"};
const std::vector<std::string> colors = {"Gray", "White", "LightGray", "Blue", "Yellow"};

struct EventsOf {
    std::string objectClass;
    std::vector<std::string> events;
};
// The names must match the class names TreeBuilder uses. A class without an entry, such as Line or
// Graphic, gets no methods.
const std::vector<EventsOf> classEvents = {
    {"Form", {"open", "arrive", "menuAction", "close", "setFocus", "calcTotals", "checkRights"}},
    {"Page", {"arrive", "setFocus"}},
    {"Box", {"mouseClick", "arrive", "validateBox"}},
    {"Field", {"newValue", "changeValue", "depart", "canDepart", "arrive", "setFocus"}},
    {"Button", {"pushButton", "mouseClick", "arrive"}},
    {"TableFrame", {"action", "arrive", "depart"}},
    {"Text", {"mouseClick"}},
};

const std::vector<std::string> &eventsOf(const std::string &objectClass)
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<std::string> none;
    for (const EventsOf &entry : classEvents) {
        if (entry.objectClass == objectClass)
            return entry.events;
    }
    return none;
}

std::string numbered(int n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%05d", n);
    return buffer;
}

// Builds the tree: pages under the form, then boxes, fields, buttons, texts,
// table frames with their columns and a few graphics, in containers chosen
// at random (boxes nest up to three deep).
class TreeBuilder {
public:
    TreeBuilder(SampleForm &form, Random &random) : m_form(form), m_random(random) {}

    // Adds exactly `objects` objects, the form not counted: 40 give 40 / 15 = 2 pages and 38
    // others. At least one page comes first when anything is wanted, so the list of containers is
    // not empty when pick divides by its size.
    void build(int objects, const std::string &table)
    {
        const int pages = std::max(1, objects / 15);
        for (int p = 0; p < pages && wantsMore(objects); ++p)
            addPage();
        while (wantsMore(objects)) {
            const int container = m_random.pick(m_containers);
            // Out of a hundred, 12 are boxes, 30 fields, 15 buttons, 23 texts, 6 table frames and
            // 14 graphics. A table frame brings three columns and so needs four places; with fewer
            // left its roll yields a graphic, which keeps the total exact.
            const int roll = m_random.between(0, 99);
            if (roll < 12)
                addBox(container);
            else if (roll < 42)
                addField(container, m_random.chance(15));
            else if (roll < 57)
                addButton(container);
            else if (roll < 80)
                addText(container);
            else if (roll < 86 && objects - count() >= 4)
                addTableFrame(container, table);
            else
                add(container, m_random.pick(std::vector<std::string>{"Line", "Ellipse", "Graphic"}),
                    {{"color", m_random.pick(colors)}});
        }
    }

private:
    // Leaves out the form at index 0, which must be in the list before build runs.
    int count() const { return int(m_form.objects.size()) - 1; }
    bool wantsMore(int objects) const { return count() < objects; }

    // A name as a developer gives it, or (one object in five) the host's
    // default. One number across the form keeps every name unique.
    std::string nameFor(const std::string &prefix, const std::string &objectClass)
    {
        const int n = ++m_named;
        if (m_random.chance(20))
            return "#" + objectClass + std::to_string(n);
        return prefix + m_random.pick(nameWords) + std::to_string(n);
    }

    // Appends the object and returns its index rather than a reference, which the next push_back
    // could leave dangling. The parent must already be in the list, so parents come before their
    // children; documentOf relies on this when it looks up a parent's id on its way forward. An
    // empty name asks nameFor for one, and a given name saves those draws.
    int add(int parent, const std::string &objectClass,
            std::vector<std::pair<std::string, std::string>> properties,
            const std::string &name = {})
    {
        SampleObject object;
        object.objectClass = objectClass;
        object.name = name.empty() ? nameFor(prefixOf(objectClass), objectClass) : name;
        object.parent = parent;
        object.x = m_random.between(0, 60) * 20;
        object.y = m_random.between(0, 40) * 20;
        object.width = m_random.between(10, 120) * 20;
        object.height = m_random.between(12, 40) * 20;
        object.properties = std::move(properties);
        m_form.objects.push_back(std::move(object));
        return int(m_form.objects.size()) - 1;
    }

    static std::string prefixOf(const std::string &objectClass)
    {
        if (objectClass == "Box")
            return "box";
        if (objectClass == "Field")
            return "fld";
        if (objectClass == "Button")
            return "btn";
        if (objectClass == "Text")
            return "txt";
        if (objectClass == "TableFrame")
            return "tf";
        return "gr";
    }

    void addPage()
    {
        const int n = ++m_pages;
        const int page = add(0, "Page", {{"color", m_random.pick(colors)}}, "#Page" + std::to_string(n));
        // A page fills the form: it has no geometry of its own.
        SampleObject &object = m_form.objects[std::size_t(page)];
        object.x = object.y = object.width = object.height = 0;
        m_containers.push_back(page);
        m_depth[page] = 1;
    }

    void addBox(int parent)
    {
        const int box = add(parent, "Box", {{"color", m_random.pick(colors)}});
        // A page has depth 1, so a box on it has 2 and a box inside that has 3. A box in the
        // latter would have 4: it is still added, but not as a container, and stays empty.
        const int depth = m_depth[parent] + 1;
        if (depth <= 3) {
            m_containers.push_back(box);
            m_depth[box] = depth;
        }
    }

    void addField(int parent, bool checkBox)
    {
        if (checkBox) {
            add(parent, "Field", {{"label", m_random.pick(nameWords)}, {"display", "checkBox"},
                                  {"value", "False"}});
            return;
        }
        add(parent, "Field", {{"label", m_random.pick(nameWords) + " ->"}, {"display", "edit"},
                              {"value", m_random.pick(captions)}});
    }

    void addButton(int parent) { add(parent, "Button", {{"caption", m_random.pick(captions)}}); }

    void addText(int parent)
    {
        add(parent, "Text", {{"caption", "  " + m_random.pick(nameWords) + "  "},
                             {"alignment", m_random.pick(std::vector<std::string>{"left", "center", "right"})}});
    }

    // The frame is not entered as a container, so it holds just its three columns. These take the
    // column's name instead of a numbered one: two frames in a form both have an Id, told apart by
    // the frame's name in the path.
    void addTableFrame(int parent, const std::string &table)
    {
        const int frame = add(parent, "TableFrame", {{"table", table}, {"rows", "5"}});
        for (const char *column : {"Id", "Name", "Note"})
            add(frame, "Field", {{"field", column}, {"heading", column}}, column);
    }

    SampleForm &m_form;
    Random &m_random;
    std::vector<int> m_containers;
    std::map<int, int> m_depth;
    int m_named = 0;
    int m_pages = 0;
};

// Spreads the methods over the objects whose class has events, the form's
// Var block first, then one event at a time until `count` are placed.
void addMethods(SampleForm &form, Random &random, const SampleOptions &options, bool longMethod)
{
    std::vector<std::pair<int, std::string>> slots;
    for (int i = 0; i < int(form.objects.size()); ++i) {
        for (const std::string &event : eventsOf(form.objects[i].objectClass))
            slots.emplace_back(i, event);
    }
    // A Fisher-Yates shuffle by hand, because the order std::shuffle gives may differ between
    // standard libraries. Each slot comes up once, so no object gets the same event twice.
    for (std::size_t i = slots.size(); i > 1; --i)
        std::swap(slots[i - 1], slots[random.next() % i]);

    int placed = 0;
    if (options.methodsPerForm > 0) {
        // Counts towards methodsPerForm, so 50 leaves 49 places for events.
        form.objects[0].methods.push_back({"Var", methodText(random, "Var", 200)});
        ++placed;
    }
    for (const auto &[object, event] : slots) {
        if (placed >= options.methodsPerForm)
            break;
        const int roll = random.between(0, 99);
        std::string source;
        if (roll >= 8) // one method in twelve is empty
            source = methodText(random, event, std::size_t(random.between(70, 430)));
        form.objects[std::size_t(object)].methods.push_back({event, std::move(source)});
        ++placed;
    }
    // When the slots run out before the count is reached, the form takes the rest as proc1, proc2
    // and so on.
    for (int extra = 1; placed < options.methodsPerForm; ++extra, ++placed) {
        const std::string name = "proc" + std::to_string(extra);
        form.objects[0].methods.push_back({name, methodText(random, name, 400)});
    }
    // Comes on top of the count: with methodsPerForm at 50 such a form has 51 methods.
    if (longMethod)
        form.objects[0].methods.push_back(
            {"rebuildIndexes", methodText(random, "rebuildIndexes", std::size_t(options.longMethodBytes))});
}

} // namespace

// Climbs from the object to the page and puts each parent's name in front, joined by dots. The
// form at index 0 ends the climb and is left out, as in #Page1.boxOrder1.fldName2; its own name
// appears for index 0 alone.
std::string SampleForm::path(int index) const
{
    if (index == 0)
        return objects[0].name;
    std::string result = objects[std::size_t(index)].name;
    for (int p = objects[std::size_t(index)].parent; p > 0; p = objects[std::size_t(p)].parent)
        result = objects[std::size_t(p)].name + "." + result;
    return result;
}

std::size_t SampleForm::methodCount() const
{
    std::size_t n = 0;
    for (const SampleObject &object : objects)
        n += object.methods.size();
    return n;
}

SampleForm sampleForm(const SampleOptions &options, int index)
{
    // Each form has a seed of its own, so it comes out the same whichever forms are made before
    // it. Indexes must stay below 1000003, where the next seed's forms begin.
    Random random(options.seed * 1000003ULL + std::uint64_t(index));
    SampleForm form;
    const int aliasNo = index % std::max(1, options.aliases) + 1;
    form.alias = options.aliasPrefix + (aliasNo < 10 ? "0" : "") + std::to_string(aliasNo);
    const std::string &word = formWords[std::size_t(index) % formWords.size()];
    form.fileName = word + numbered(index + 1) + ".FSL";
    if (index % 7 == 6) // some applications carry lower-case file names
        std::transform(form.fileName.begin(), form.fileName.end(), form.fileName.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    form.title = word + " " + std::to_string(index + 1) + " — Übersicht";
    // Cycles through the tables of an alias: with 3 of them, index 4 gives 4 % 3 + 1 = 2, so
    // CUST00002. The max keeps the division valid when there are none; table frames then still
    // carry CUST00001, but no master table is set.
    const std::string table = "CUST" + numbered(index % std::max(1, options.tablesPerAlias) + 1);
    if (index % 2 == 0 && options.tablesPerAlias > 0)
        form.masterTable = table;

    SampleObject self;
    self.name = "#Form1";
    self.objectClass = "Form";
    self.width = 8100;
    self.height = 4500;
    form.objects.push_back(std::move(self));

    TreeBuilder(form, random).build(options.objectsPerForm, table);
    const bool longMethod = options.longMethodEvery > 0 && index % options.longMethodEvery == 0;
    addMethods(form, random, options, longMethod);
    return form;
}

// One page with `siblings` buttons side by side under it, without methods or properties. The page
// is at index 1, which is why each button has parent 1. The numbers have at least six digits, so
// up to 999999 the names sort in the order of creation.
SampleForm wideForm(int siblings)
{
    SampleForm form;
    form.alias = "APP01";
    form.fileName = "WIDE.FSL";
    form.title = "Wide";
    SampleObject self;
    self.name = "#Form1";
    self.objectClass = "Form";
    form.objects.push_back(std::move(self));
    SampleObject page;
    page.name = "#Page1";
    page.objectClass = "Page";
    page.parent = 0;
    form.objects.push_back(std::move(page));
    char name[16];
    for (int i = 1; i <= siblings; ++i) {
        std::snprintf(name, sizeof name, "btn%06d", i);
        SampleObject button;
        button.name = name;
        button.objectClass = "Button";
        button.parent = 1;
        form.objects.push_back(std::move(button));
    }
    return form;
}

} // namespace corvane::samplegen
