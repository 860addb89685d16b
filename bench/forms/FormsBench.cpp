// Reads, parses and writes many generated form files of about 35 KB and
// prints each step's rate in MB/s, beside simdjson's bare parse of the same
// bytes (the floor: no checks, no document built). Then it loads one wide
// form, a page of --siblings buttons, which must take well under a second at
// 200,000: loading is linear in the objects.
//
//   forms_bench [--forms N] [--siblings N] [--dir DIR] [--keep]
//
// The forms are written into DIR (a new temporary directory unless given;
// the forms already there are used); the file system's cache is warm for
// the reads.

#include "BenchOptions.h"

#include "host/frontend/FormDocument.h"
#include "samplegen/SampleApp.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sample workspace, and the width of the wide form.
struct Options : corvane::bench::SampleWorkspace {
    int siblings = 200000;
};

// Forms of about 35 KB: a few dozen objects, many methods, now and then a
// long one.
corvane::samplegen::SampleOptions formShape()
{
    corvane::samplegen::SampleOptions shape;
    shape.objectsPerForm = 40;
    shape.methodsPerForm = 42;
    shape.longMethodEvery = 4;
    shape.longMethodBytes = 12 * 1024;
    return shape;
}

void report(const char *step, double seconds, std::uint64_t bytes, int forms)
{
    std::printf("%-34s %8.3f s  %8.1f MB/s  %8.1f us/form\n", step, seconds, double(bytes) / 1e6 / seconds,
                seconds * 1e6 / forms);
}

double timed(const std::function<bool()> &work)
{
    const Clock::time_point start = Clock::now();
    if (!work()) {
        std::fprintf(stderr, "forms_bench: a step failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A page of `siblings` objects, read from its file and parsed as a load does.
bool loadWideForm(const Options &options, std::string &error)
{
    const std::string file = options.dir + "/WIDE.FSL";
    if (!corvane::samplegen::writeSampleForm(file, corvane::samplegen::wideForm(options.siblings), error)) {
        std::fprintf(stderr, "forms_bench: %s\n", error.c_str());
        return false;
    }
    std::size_t objects = 0;
    const double seconds = timed([&] {
        const auto document = host::readFormFile(file, error);
        objects = document ? document->objectCount() : 0;
        return document != nullptr;
    });
    const std::uint64_t bytes = fs::file_size(file);
    std::printf("%d siblings on one page, %.1f MB: readFormFile %.3f s (%.2f us/object)%s\n", options.siblings,
                double(bytes) / 1e6, seconds, seconds * 1e6 / double(objects),
                seconds < 1.0 ? "" : "  SLOWER THAN 1 s");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app("Times reading, writing and serializing form files of about 35 KB, then the load "
                 "of one wide form.",
                 "forms_bench");
    Options options;
    corvane::bench::addWorkspaceOptions(app, options, false);
    app.add_option("--siblings", options.siblings, "buttons on the wide form's one page")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000000));
    if (const auto status = corvane::cli::parseArguments(app, argc, argv))
        return *status;
    if (!corvane::bench::ensureDirectory(options, "corvane-forms-bench"))
        return 1;
    fs::create_directories(options.dir);

    // A directory kept from an earlier run (--keep) is used as it is.
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(options.dir)) {
        if (entry.path().extension() == ".FSL")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    files.resize(std::min(files.size(), std::size_t(options.forms)));
    std::string error;
    for (int i = int(files.size()); i < options.forms; ++i) {
        const corvane::samplegen::SampleForm form = corvane::samplegen::sampleForm(formShape(), i);
        char name[32];
        std::snprintf(name, sizeof name, "/FORM%05d.FSL", i);
        files.push_back(options.dir + name);
        if (!corvane::samplegen::writeSampleForm(files.back(), form, error)) {
            std::fprintf(stderr, "forms_bench: %s\n", error.c_str());
            return 1;
        }
    }

    std::vector<simdjson::padded_string> texts;
    std::uint64_t bytes = 0;
    for (const std::string &file : files) {
        auto loaded = simdjson::padded_string::load(file);
        if (loaded.error()) {
            std::fprintf(stderr, "forms_bench: cannot read %s\n", file.c_str());
            return 1;
        }
        texts.push_back(std::move(loaded).value_unsafe());
        bytes += texts.back().size();
    }
    std::printf("%d forms, %.1f MB, %.1f KB a form, in %s\n", options.forms, double(bytes) / 1e6,
                double(bytes) / 1e3 / options.forms, options.dir.c_str());

    simdjson::dom::parser floor;
    report("simdjson DOM parse alone (floor)", timed([&] {
               for (const auto &text : texts) {
                   if (floor.parse(text).error())
                       return false;
               }
               return true;
           }), bytes, options.forms);

    report("parseForm (checked document)", timed([&] {
               for (std::size_t i = 0; i < texts.size(); ++i) {
                   if (!host::parseForm(texts[i], files[i], error))
                       return false;
               }
               return true;
           }), bytes, options.forms);

    report("readFormFile (read + parse)", timed([&] {
               for (const std::string &file : files) {
                   if (!host::readFormFile(file, error))
                       return false;
               }
               return true;
           }), bytes, options.forms);

    // One document at a time, as a catalogue holds them; only the writing is timed.
    double writing = 0;
    std::uint64_t written = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto document = host::parseForm(texts[i], files[i], error);
        if (!document)
            return 1;
        writing += timed([&] {
            written += host::serializeForm(*document).size();
            return true;
        });
    }
    if (written != bytes) {
        std::fprintf(stderr, "forms_bench: the forms were not written back byte for byte\n");
        return 1;
    }
    report("serializeForm", writing, bytes, options.forms);

    if (options.siblings > 0 && !loadWideForm(options, error))
        return 1;

    if (!options.keep && fs::path(options.dir).filename().string().rfind("corvane-forms-bench-", 0) == 0)
        fs::remove_all(options.dir);
    return error.empty() ? 0 : 1;
}
