// What the catalog asks of the tables, at its own scale: many catalogue
// records written through insertRecord in one edit ... endEdit, a walk by
// record number, and many small transactions (one per form in a catalog
// run). Tables live in a temporary directory under the alias BENCH.

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The number of records a table holds in the insert and walk benchmarks, and the factor that turns
// their iterations into items per second.
constexpr long kRecords = 100000;
constexpr long kTransactions = 10000;

class BenchDirectory {
public:
    // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array and
    // not a literal. The override is what makes a table name such as :BENCH:WALK lead into the new
    // directory.
    BenchDirectory()
    {
        char pattern[] = "/tmp/corvane-tables-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        m_dir = pattern;
        host::AliasConfig::instance().setOverride("BENCH", m_dir.string());
    }
    ~BenchDirectory() { std::filesystem::remove_all(m_dir); }

private:
    std::filesystem::path m_dir;
};

// The directory is made on the first call and removed at normal exit. Each benchmark calls this
// before it names a :BENCH: table, because the alias is not set earlier. A failed check aborts,
// which runs no destructors, so the directory then stays on disk.
BenchDirectory &directory()
{
    static BenchDirectory dir;
    return dir;
}

void check(bool ok)
{
    if (!ok) {
        fprintf(stderr, "failed: %s\n", host::lastError().c_str());
        std::abort();
    }
}

// The layout of the source catalog: keyed on form, object and method.
void createCatalog(const std::string &table)
{
    host::FileSystem files;
    files.deleteFile(table + ".DB");
    check(host::create(table)
              .with("TableName", "A64")
              .with("Object", "A128")
              .with("MethodName", "A128")
              .with("Source", "M64")
              .key({"TableName", "Object", "MethodName"})
              .endCreate());
}

// The number i decides the key, 90 fields to a form: i = 185 gives FORM2 and fldField5. MethodName
// is constant, so i must not repeat within one table or two records would share a key. The cursor
// must already be open and in edit.
void putRecord(host::TCursor &cursor, long i)
{
    check(cursor.insertRecord());
    cursor.setFieldValue("TableName", ":APP:FORM" + std::to_string(i / 90) + ".FSL");
    cursor.setFieldValue("Object", "#Page2.boxDetails.fldField" + std::to_string(i % 90));
    cursor.setFieldValue("MethodName", "pushButton");
    cursor.setFieldValue("Source", "method pushButton(var eventInfo Event)\n  doDefault\nendMethod\n");
}

void fillCatalog(const std::string &table, long records)
{
    createCatalog(table);
    host::TCursor cursor;
    check(cursor.open(table));
    check(cursor.edit());
    for (long i = 0; i < records; ++i)
        putRecord(cursor, i);
    check(cursor.endEdit());
}

void insertInOneEdit(benchmark::State &state)
{
    directory();
    for (auto _ : state) {
        // Making and opening the table stays outside the time. The table has to be new for every
        // iteration, since the loop below gives the same keys again from 0.
        state.PauseTiming();
        createCatalog(":BENCH:INSERT");
        host::TCursor cursor;
        check(cursor.open(":BENCH:INSERT"));
        state.ResumeTiming();
        check(cursor.edit());
        for (long i = 0; i < kRecords; ++i)
            putRecord(cursor, i);
        check(cursor.endEdit());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
// Real time counts waiting for the disk as well as processor time.
BENCHMARK(insertInOneEdit)->Name("InsertRecord100kInOneEdit")->Unit(benchmark::kMillisecond)->UseRealTime();

void walkByRecordNumber(benchmark::State &state)
{
    directory();
    fillCatalog(":BENCH:WALK", kRecords);
    host::TCursor cursor;
    check(cursor.open(":BENCH:WALK"));
    for (auto _ : state) {
        std::size_t bytes = 0;
        // Record numbers start at 1. The sum of the sizes goes to DoNotOptimize, so the field
        // reads count as used.
        for (long i = 1; i <= cursor.nRecords(); ++i) {
            check(cursor.moveToRecNo(i));
            bytes += cursor.fieldValue("Object").size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(walkByRecordNumber)->Name("MoveToRecNoWalk100k")->Unit(benchmark::kMillisecond)->UseRealTime();

void walkByNextRecord(benchmark::State &state)
{
    directory();
    fillCatalog(":BENCH:NEXT", kRecords);
    host::TCursor cursor;
    check(cursor.open(":BENCH:NEXT"));
    for (auto _ : state) {
        check(cursor.moveToRecNo(1));
        // Starts at 1 for the record the cursor already stands on; nextRecord must then succeed
        // 99,999 times for the count to come out.
        long seen = 1;
        while (cursor.nextRecord())
            ++seen;
        if (seen != kRecords)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(walkByNextRecord)->Name("NextRecordWalk100k")->Unit(benchmark::kMillisecond)->UseRealTime();

void smallTransactions(benchmark::State &state)
{
    directory();
    for (auto _ : state) {
        state.PauseTiming();
        createCatalog(":BENCH:SMALL");
        host::TCursor cursor;
        check(cursor.open(":BENCH:SMALL"));
        state.ResumeTiming();
        // Each record gets an edit and endEdit of its own, where insertInOneEdit spreads one pair
        // over all its records.
        for (long i = 0; i < kTransactions; ++i) {
            check(cursor.edit());
            putRecord(cursor, i);
            check(cursor.endEdit());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransactions);
}
BENCHMARK(smallTransactions)->Name("SmallTransactions10k")->Unit(benchmark::kMillisecond)->UseRealTime();

// A catalog run reopens its tables for every form: open, a few records, close.
void openPutClose(benchmark::State &state)
{
    directory();
    createCatalog(":BENCH:REOPEN");
    // Counts on across the iterations, because the table is made once and its keys must stay
    // distinct. The table therefore grows while it is timed.
    long i = 0;
    for (auto _ : state) {
        host::TCursor cursor;
        check(cursor.open(":BENCH:REOPEN"));
        check(cursor.edit());
        putRecord(cursor, i++);
        check(cursor.close());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(openPutClose)->Name("OpenPostClose")->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
