// The table view over a large source catalogue: how long a review takes to
// open, to sort on a field that is not a memo, and to filter over every
// field, memos included. Each is timed --repeat times; the median counts.
//
//   views_bench [--records 500000] [--repeat 3] [--dir DIR] [--keep]

#include "MethodText.h"
#include "Random.h"

#include "qt/FormExplorer.h"
#include "qt/TableRecordsModel.h"
#include "qt/TableViewDialog.h"

#include "tables/TableWriter.h"

#include "host/Aliases.h"
#include "host/HostError.h"

#include <QApplication>
#include <QTreeWidget>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// An empty dir stands for a fresh temporary directory, the only kind that main removes at the end,
// and keep spares even that.
struct Options {
    long records = 500'000;
    int repeat = 3;
    std::string dir;
    bool keep = false;
};

[[noreturn]] void usage(int code)
{
    std::fprintf(code ? stderr : stdout,
                 "usage: views_bench [--records N] [--repeat N] [--dir DIR] [--keep]\n");
    std::exit(code);
}

// --repeat is raised to at least 1, because median needs a time to pick: --repeat 0 still runs
// each step once.
Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the word after the option and moves i onto it, so the loop does not read it as an
        // option next. With no word left it ends the program with status 2.
        auto value = [&] {
            if (i + 1 >= argc)
                usage(2);
            return std::string(argv[++i]);
        };
        if (arg == "--records")
            options.records = std::stol(value());
        else if (arg == "--repeat")
            options.repeat = std::max(1, std::stoi(value()));
        else if (arg == "--dir")
            options.dir = value();
        else if (arg == "--keep")
            options.keep = true;
        else if (arg == "--help" || arg == "-h")
            usage(0);
        else
            usage(2);
    }
    return options;
}

// SYS$CODE as the source catalogue writes it: a record per method of every
// object of every form, forms of about 40 objects and 50 methods.
host::Result<> writeCatalogue(const std::string &file, long records)
{
    host::tables::TableWriter writer;
    if (auto begun = writer.begin(
            file, {{"TableName", "A64"}, {"Object", "A128"}, {"MethodName", "A128"}, {"Source", "M64"}},
            {"TableName", "Object", "MethodName"});
        !begun)
        return begun;
    static const char *const events[] = {"open", "arrive", "setFocus", "newValue", "pushButton",
                                         "depart", "close", "menuAction", "canDepart", "action"};
    corvane::samplegen::Random random(20);
    // Record 2137 gives form 42, box 3 and field 7: ":APP02:FORM00042.FSL", "#Page1.box3.fld7" and
    // menuAction. The 50 records of a form pair five boxes with ten fields, so no key comes twice.
    // The last filter in main looks for FORM00042, whose first record is number 2100, so a table
    // of 2,100 records or fewer makes that step fail.
    for (long record = 0; record < records; ++record) {
        const long form = record / 50;
        const long object = (record % 50) / 10;
        const std::string method = events[record % 10];
        char name[64];
        std::snprintf(name, sizeof name, ":APP%02ld:FORM%05ld.FSL", form % 10, form);
        const std::string path = "#Page1.box" + std::to_string(object) + ".fld" +
                                 std::to_string(record % 10);
        const std::string source =
            corvane::samplegen::methodText(random, method, std::size_t(random.between(80, 900)));
        if (auto added = writer.addRow({name, path, method, source}); !added)
            return added;
    }
    return writer.commit();
}

// A form of 1,000 objects: 50 boxes on one page, each with 19 fields, every
// field with a method of its own.
void writeLargeForm(const std::string &file)
{
    corvane::samplegen::Random random(7);
    std::string boxes;
    for (int box = 0; box < 50; ++box) {
        std::string fields;
        for (int field = 0; field < 19; ++field) {
            std::string source = corvane::samplegen::methodText(random, "newValue", 300);
            std::string escaped;
            // Turns the source into the inside of a JSON string. A quote or backslash gets its
            // backslash first and is itself added by the last branch; control characters other
            // than CR, LF and tab are dropped. The cast to unsigned char matters for UTF-8: where
            // char is signed, bytes from 0x80 up are negative and would be dropped as control
            // characters.
            for (char c : source) {
                if (c == '"' || c == '\\')
                    escaped += '\\';
                if (c == '\r')
                    escaped += "\\r";
                else if (c == '\n')
                    escaped += "\\n";
                else if (c == '\t')
                    escaped += "\\t";
                else if (static_cast<unsigned char>(c) < 0x20)
                    continue;
                else
                    escaped += c;
            }
            // A comma goes before every field but the first. The last one, field 18, starts at y =
            // 60 + 18 * 300 = 5460 and ends at 5700, inside the box height of 6000.
            fields += std::string(field ? "," : "") + R"({"name": "fld)" + std::to_string(field) +
                      R"(", "class": "Field", "x": 60, "y": )" + std::to_string(60 + field * 300) +
                      R"(, "width": 1200, "height": 240, "methods": [{"name": "newValue", "source": ")" +
                      escaped + "\"}]}";
        }
        boxes += std::string(box ? "," : "") + R"({"name": "box)" + std::to_string(box) +
                 R"(", "class": "Box", "x": 120, "y": 120, "width": 3000, "height": 6000, "objects": [)" +
                 fields + "]}";
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // main has the explorer read the file.
    std::ofstream(file, std::ios::binary)
        << R"({"corvaneForm": 1, "name": "#Form1", "objects": [{"name": "#Page1", "class": "Page", "objects": [)"
        << boxes << "]}]}";
}

double seconds(Clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

// Takes a copy, because it sorts. An even count gives the upper of the two middle values: of four
// times it returns the third smallest. The list must not be empty.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One row of the report, with its goal in seconds. run returns false when the step did not work at
// all, which is kept apart from being slow. An empty prepare is skipped.
struct Measure {
    const char *what;
    double goal;
    std::function<void(host::qt::TableViewDialog &)> prepare; // untimed
    std::function<bool(host::qt::TableViewDialog &)> run;
};

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    // Has to be set before QApplication is constructed, which is when Qt picks its platform.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // The offscreen platform says it cannot pass size hints on, for every window.
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");

    std::string dir = options.dir;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "corvane-views-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return 1;
        dir = pattern;
    }
    const std::string table = dir + "/SYS$CODE.DB";
    // A table already in the directory is used as it is, so a second run with the same --dir skips
    // the writing, and --records then has no effect.
    if (!fs::exists(table)) {
        const auto began = Clock::now();
        if (const host::Result<> written = writeCatalogue(table, options.records); !written) {
            std::fprintf(stderr, "views_bench: %s\n", written.reason().c_str());
            return 1;
        }
        std::printf("wrote %ld records in %.1f s\n", options.records,
                    seconds(Clock::now() - began));
    }

    using Order = host::TableSelection::Order;
    // Serves both as a timed step and to prepare the others. Handling the pending events here puts
    // the showing of the window into the time of the first step.
    auto open = [&](host::qt::TableViewDialog &view) {
        if (!view.open(table))
            return false;
        view.show();
        QApplication::processEvents();
        return view.model()->rowCount() > 0;
    };
    auto sortedBy = [&](int field, Order order) {
        // Copies field and order, since the closure is called after sortedBy has returned. An
        // empty first cell counts as a failure too, so a select that leaves no rows does not pass.
        return [=](host::qt::TableViewDialog &view) {
            return view.model()->select(field, order, "") &&
                   !view.model()->index(0, 0).data().toString().isEmpty();
        };
    };
    // Fields count from 0 in the order writeCatalogue gives them, so 2 is MethodName and 1 is
    // Object; -1 takes in every field. The first step has no prepare, because opening is itself
    // what it times.
    const std::vector<Measure> measures{
        {"review opens", 0.3, {}, open},
        {"sort by MethodName, ascending", 1.0, [&](auto &view) { open(view); },
         sortedBy(2, Order::Ascending)},
        {"sort by Object, descending", 1.0, [&](auto &view) { open(view); },
         sortedBy(1, Order::Descending)},
        {"filter over every field (no match)", 3.0, [&](auto &view) { open(view); },
         [](auto &view) { return view.model()->select(-1, Order::Table, "no such text") &&
                                 view.model()->rowCount() == 0; }},
        {"filter over every field (a form)", 3.0, [&](auto &view) { open(view); },
         [](auto &view) { return view.model()->select(-1, Order::Table, "FORM00042") &&
                                 view.model()->rowCount() > 0; }},
    };

    // The form explorer opening a form of 1,000 objects at its last object.
    const std::string forms = dir + "/forms";
    fs::create_directories(forms);
    writeLargeForm(forms + "/LARGE.FSL");
    host::AliasConfig::instance().clear();
    host::AliasConfig::instance().setOverride("BENCH", forms);

    int failures = 0;
    std::printf("%-38s %10s %8s  %s\n", "step", "median s", "goal s", "verdict");
    for (const Measure &measure : measures) {
        std::vector<double> times;
        for (int round = 0; round < options.repeat; ++round) {
            // Each round gets a new view, so no sort or filter is left from the round before, and
            // prepare finishes before the clock starts.
            host::qt::TableViewDialog view("SYS$CODE", nullptr);
            if (measure.prepare)
                measure.prepare(view);
            const auto began = Clock::now();
            const bool ok = measure.run(view);
            times.push_back(seconds(Clock::now() - began));
            // A step that fails ends the program at once, while one that is only slow is counted
            // and the rest still run.
            if (!ok) {
                std::fprintf(stderr, "views_bench: %s failed: %s\n", measure.what,
                             host::lastError().c_str());
                return 1;
            }
        }
        const double taken = median(times);
        const bool met = taken < measure.goal;
        failures += met ? 0 : 1;
        std::printf("%-38s %10.3f %8.1f  %s\n", measure.what, taken, measure.goal,
                    met ? "ok" : "TOO SLOW");
    }
    {
        std::vector<double> times;
        for (int round = 0; round < options.repeat; ++round) {
            host::qt::FormExplorer explorer;
            explorer.show();
            QApplication::processEvents();
            // The explorer has been shown by now, so the time covers showObject and the events it
            // leaves. The path names the last field of the last box that writeLargeForm wrote.
            const auto began = Clock::now();
            const bool shown = explorer.showObject(QString::fromStdString(forms + "/LARGE.FSL"),
                                                   "#Page1.box49.fld18");
            QApplication::processEvents();
            times.push_back(seconds(Clock::now() - began));
            if (!shown) {
                std::fprintf(stderr, "views_bench: the explorer did not show the object\n");
                return 1;
            }
        }
        const double taken = median(times);
        const bool met = taken < 0.1;
        failures += met ? 0 : 1;
        std::printf("%-38s %10.3f %8.1f  %s\n", "explorer shows a 1,000-object form", taken, 0.1,
                    met ? "ok" : "TOO SLOW");
    }
    if (!options.keep && options.dir.empty())
        fs::remove_all(dir);
    return failures ? 1 : 0;
}
