/*
 * Shows a table's records by page, in table order or sorted and filtered. open() takes the file
 * and its count; select() then either leaves the table's own order in force or has build() search.
 * The search runs on a second, read-only connection and stores record identities, not values, in
 * temp.shown. rows() reads through the file's walk in the first case and joins temp.shown to the
 * records in the second. Field, order and filter are replaced only after a selection succeeds, so
 * they keep describing the rows shown.
 */
#include "host/frontend/TableSelection.h"

#include "tables/FieldType.h"
#include "tables/FilePaths.h"
#include "tables/RecordSql.h"
#include "tables/Sqlite.h"
#include "tables/TableFile.h"
#include "tables/TableFileCache.h"

#include "core/Answer.h"

#include "host/HostError.h"

namespace host {

using namespace tables;

namespace {

// How often SQLite hands a long statement's progress over: every so many of
// its virtual machine's steps, a few milliseconds' work.
constexpr int kStepsBetweenProgress = 100000;

// The order found is kept in temp.shown("0" INTEGER PRIMARY KEY, "1", ...):
// "0" the position from 1, then the record's identity, its rowid or each of
// its key fields. Numbers for names, so that no field's name can clash.
std::string identityColumn(std::size_t index)
{
    // Index 0 gives "1", because "0" is the position column.
    return quoteIdentifier(std::to_string(index + 1));
}

std::string identityColumns(std::size_t count)
{
    std::string sql;
    for (std::size_t i = 0; i < count; ++i)
        sql += (i ? ", " : "") + identityColumn(i);
    return sql;
}

// Registered as corvane_number on the reader connection. NULL stays NULL, so an empty number
// matches no filter.
void numberAsShown(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const std::string text = formatNumber(sqlite3_value_double(values[0]));
    // The text is a local, so SQLite is told to take its own copy.
    sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// A field's value as FieldType::read shows it, in SQL: what a filter reads.
std::string shownValue(const Field &field)
{
    const std::string name = quoteIdentifier(field.name);
    switch (field.type.kind()) {
    // The filter must match the digits the user sees, which need not be SQLite's own text for the
    // number.
    case FieldType::Kind::Number: return "corvane_number(" + name + ")";
    case FieldType::Kind::Logical:
        return "CASE WHEN " + name + " IS NULL THEN NULL WHEN " + name +
               " THEN 'True' ELSE 'False' END";
    default: return name;
    }
}

// A LIKE pattern (ESCAPE '\') for values that hold the text anywhere.
std::string containing(const std::string &text)
{
    // The text 50%_a becomes %50\%\_a%, so its percent sign and underscore stand for themselves.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// Turns the answer round: the progress returns true to go on, while SQLite stops the statement on
// a nonzero result.
int askProgress(void *progress)
{
    return (*static_cast<const TableSelection::Progress *>(progress))() ? 0 : 1;
}

// SQLite asks the progress while the statements of this scope run.
class ProgressScope {
public:
    // SQLite keeps a pointer to the caller's function, not a copy, so the function must outlive
    // the scope. An empty one installs no handler.
    ProgressScope(sqlite3 *db, const TableSelection::Progress &progress) : m_db(db)
    {
        if (progress)
            sqlite3_progress_handler(m_db, kStepsBetweenProgress, askProgress,
                                     const_cast<TableSelection::Progress *>(&progress));
    }
    // The reader outlives the search, so a handler left in place would call a progress function
    // that may be gone.
    ~ProgressScope() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    sqlite3 *m_db;
};

// The low byte of an extended result code is its primary code, so variants of an interrupt count
// as well.
bool isInterrupt(const SqlError &error)
{
    return (error.code() & 0xff) == SQLITE_INTERRUPT;
}

} // namespace

// The order of members matters, as they are destroyed from last to first: page before reader, walk
// before file.
struct TableSelection::Impl {
    std::shared_ptr<TableFile> file;
    TableFile::Walk walk; // released before the file
    std::string path;
    std::vector<std::string> names;
    // Opened at the first sort or filter; its statements go before it.
    Connection reader;
    Statement page;
    // -1 while the table's own order is shown, with or without a filter.
    int field = -1;
    Order order = Order::Table;
    std::string filter;
    bool selected = false; // temp.shown holds the rows shown
    // The records of the whole table; rows below counts those that pass the filter.
    long records = 0;
    long rows = 0;

    const TableSchema &schema() const { return file->schema(); }
    void openReader();
    // False when the progress stopped it; what was shown stays.
    bool build(int sortField, Order sortOrder, const std::string &text, const Progress &progress);
    std::string selectSql(int sortField, Order sortOrder, const std::string &text) const;
    std::vector<std::vector<std::string>> tableRows(long first, int count);
    std::vector<std::vector<std::string>> selectedRows(long first, int count);
};

void TableSelection::Impl::openReader()
{
    if (reader)
        return;
    // Read-only, so that nothing done here can reach the file; in a
    // directory we cannot write, as TableFileCache opens such a table.
    try {
        reader = Connection(path, SQLITE_OPEN_READONLY);
    } catch (const SqlError &) {
        reader = Connection(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
    // The order found stays in memory; sorting a million records wants
    // more than the usual page cache, and goes faster on helper threads.
    reader.exec("PRAGMA temp_store=MEMORY; PRAGMA cache_size=-65536; PRAGMA threads=4");
    // The function exists on this connection alone, so SQL made with shownValue() can run only
    // here.
    const int rc = sqlite3_create_function_v2(
        reader.get(), "corvane_number", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
        nullptr, numberAsShown, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqlError(rc, reader.get());
}

std::string TableSelection::Impl::selectSql(int sortField, Order sortOrder,
                                            const std::string &text) const
{
    const TableSchema &s = schema();
    const std::size_t identities = s.isKeyed() ? s.keyCount : 1;
    // Column "0" is left out, so SQLite numbers the rows 1, 2, 3 as they arrive, and the ORDER BY
    // below becomes the stored position. Sorting a table keyed on Code by Name, descending, reads:
    // INSERT INTO temp.building("1") SELECT "Code" ... ORDER BY "Name" COLLATE NOCASE DESC, then
    // the table order.
    std::string sql = "INSERT INTO temp.building(" + identityColumns(identities) + ") SELECT " +
                      (s.isKeyed() ? joinQuoted(s, 0, s.keyCount, ", ") : std::string("rowid")) +
                      " FROM main." + kRecordsTable;
    if (!text.empty()) {
        sql += " WHERE ";
        // One parameter serves all fields. A NULL field neither matches nor spoils a match in
        // another field.
        for (std::size_t i = 0; i < s.fields.size(); ++i)
            sql += (i ? " OR " : "") + shownValue(s.fields[i]) + " LIKE ?1 ESCAPE '\\'";
    }
    sql += " ORDER BY ";
    if (sortOrder != Order::Table) {
        const Field &by = s.fields.at(std::size_t(sortField));
        sql += quoteIdentifier(by.name) + (by.type.isText() ? " COLLATE NOCASE" : "") +
               (sortOrder == Order::Descending ? " DESC, " : ", ");
    }
    // The table order comes last, so records with equal sort values keep a fixed sequence.
    return sql + tableOrder(s);
}

bool TableSelection::Impl::build(int sortField, Order sortOrder, const std::string &text,
                                 const Progress &progress)
{
    openReader();
    const TableSchema &s = schema();
    const std::size_t identities = s.isKeyed() ? s.keyCount : 1;
    // A search that failed with an error can have left its table behind.
    reader.exec("DROP TABLE IF EXISTS temp.building");
    reader.exec("CREATE TEMP TABLE building(\"0\" INTEGER PRIMARY KEY, " +
                identityColumns(identities) + ")");
    {
        Statement insert(reader.get(), selectSql(sortField, sortOrder, text));
        Statement::Use use(insert);
        // Needs a name of its own, since the bound text must live until run() is done. Without a
        // filter the SQL has no ?1, and nothing may be bound.
        const std::string pattern = containing(text);
        if (!text.empty())
            use.bindText(1, pattern);
        ProgressScope asking(reader.get(), progress);
        try {
            use.run();
        } catch (const SqlError &error) {
            if (!isInterrupt(error))
                throw;
            reader.exec("DROP TABLE IF EXISTS temp.building");
            return false;
        }
    }
    // The page statement belongs to the old order and perhaps an old layout; selectedRows()
    // prepares a new one when next needed.
    page = Statement();
    // The former order is dropped only now that the new one is complete, which is why a stopped
    // search leaves the shown rows as they were.
    reader.exec("DROP TABLE IF EXISTS temp.shown; ALTER TABLE temp.building RENAME TO shown");
    Statement counting(reader.get(), "SELECT count(*) FROM temp.shown");
    Statement::Use count(counting);
    count.step();
    rows = long(count.columnInt(0));
    selected = true;
    return true;
}

std::vector<std::vector<std::string>> TableSelection::Impl::tableRows(long first, int count)
{
    std::vector<std::vector<std::string>> out;
    // Rows count from 0 here, record numbers from 1.
    auto record = file->recordAt(first + 1, walk);
    while (record && int(out.size()) < count) {
        std::optional<TableFile::Record> following;
        // The next record is fetched before this one's values are moved out, and only if it is
        // wanted: three rows need two steps, not three.
        if (int(out.size()) + 1 < count)
            following = file->next(*record, walk);
        out.push_back(std::move(record->values));
        record = std::move(following);
    }
    return out;
}

std::vector<std::vector<std::string>> TableSelection::Impl::selectedRows(long first, int count)
{
    const TableSchema &s = schema();
    if (!page) {
        std::string join;
        if (s.isKeyed()) {
            for (std::size_t i = 0; i < s.keyCount; ++i)
                join += (i ? " AND r." : "r.") + quoteIdentifier(s.fields[i].name) + " = s." +
                        identityColumn(i);
        } else {
            join = "r.rowid = s." + identityColumn(0);
        }
        // CROSS JOIN keeps SQLite from swapping the tables, so it goes through the positions in
        // order and looks up each record. Values are read fresh, and a record deleted since the
        // search joins nothing and is left out.
        page = Statement(reader.get(),
                         "SELECT " + joinQuoted(s, 0, s.fields.size(), ", ", "", "r.") +
                             " FROM temp.shown AS s CROSS JOIN main." + kRecordsTable +
                             " AS r ON " + join + " WHERE s.\"0\" >= ?1 ORDER BY s.\"0\" LIMIT ?2");
    }
    std::vector<std::vector<std::string>> out;
    Statement::Use use(page);
    // For first 100 and count 50 the query starts at position 101 and returns at most 50 rows.
    use.bindInt(1, first + 1);
    use.bindInt(2, count);
    while (use.step()) {
        std::vector<std::string> values;
        values.reserve(s.fields.size());
        for (std::size_t i = 0; i < s.fields.size(); ++i)
            values.push_back(s.fields[i].type.read(use.get(), int(i)));
        out.push_back(std::move(values));
    }
    return out;
}

TableSelection::TableSelection() : m_impl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
TableSelection::~TableSelection() = default;

bool TableSelection::open(const std::string &tablePath)
{
    // The former table is let go first, so after a failed open none is open.
    m_impl = std::make_unique<Impl>();
    const auto path = tableFilePath(tablePath);
    if (!path)
        return answer(path);
    auto opened = TableFile::open(*path);
    if (!opened)
        return answer(opened);
    std::shared_ptr<TableFile> file = std::move(opened).value();
    try {
        // Counted before the file is stored in m_impl: a failing count leaves isOpen() false.
        m_impl->records = m_impl->rows = file->count();
    } catch (const SqlError &error) {
        return answer(Failure(error.what()));
    }
    m_impl->file = std::move(file);
    m_impl->path = m_impl->file->path();
    for (const Field &field : m_impl->schema().fields)
        m_impl->names.push_back(field.name);
    return true;
}

bool TableSelection::isOpen() const
{
    return m_impl->file != nullptr;
}

const std::string &TableSelection::tablePath() const
{
    return m_impl->path;
}

const std::vector<std::string> &TableSelection::fieldNames() const
{
    return m_impl->names;
}

// Needs an open table, as the layout is read through its file. A field out of range, negative ones
// included, makes at() throw std::out_of_range.
bool TableSelection::isMemo(int field) const
{
    const FieldType::Kind kind = m_impl->schema().fields.at(std::size_t(field)).type.kind();
    return kind == FieldType::Kind::Memo || kind == FieldType::Kind::FormattedMemo;
}

long TableSelection::recordCount() const
{
    return m_impl->records;
}

long TableSelection::rowCount() const
{
    return m_impl->rows;
}

int TableSelection::sortField() const
{
    return m_impl->field;
}

TableSelection::Order TableSelection::order() const
{
    return m_impl->order;
}

const std::string &TableSelection::filter() const
{
    return m_impl->filter;
}

// Returns false both for a failure, whose reason goes through answer(), and for a search the
// progress stopped, which gives none.
bool TableSelection::select(int field, Order order, const std::string &filter,
                            const Progress &progress)
{
    Impl &impl = *m_impl;
    if (!impl.file)
        return answer(Failure("no table is open"));
    if (order != Order::Table && (field < 0 || std::size_t(field) >= impl.names.size()))
        return answer(Failure(impl.path + ": no field " + std::to_string(field + 1) + " to sort by"));
    try {
        // Comes before the count and the search, so that both use the layout as it is now.
        impl.file->refresh(true);
        const long records = impl.file->count();
        if (order == Order::Table && filter.empty()) {
            // Table order needs no search: the table's own order is read.
            impl.page = Statement();
            // Without a reader there has been no search, so there is no temp.shown to drop.
            if (impl.reader)
                impl.reader.exec("DROP TABLE IF EXISTS temp.shown");
            impl.selected = false;
            impl.rows = records;
        } else if (!impl.build(field, order, filter, progress)) {
            return false;
        }
        // Reached only on success; a stopped or failed search keeps the former count.
        impl.records = records;
    } catch (const std::exception &error) {
        return answer(Failure(impl.path + ": " + error.what()));
    }
    impl.field = order == Order::Table ? -1 : field;
    impl.order = order;
    impl.filter = filter;
    return true;
}

bool TableSelection::refresh(const Progress &progress)
{
    // The filter passed is the stored one itself, by reference; select() ends by assigning it to
    // itself, which changes nothing.
    return select(m_impl->field, m_impl->order, m_impl->filter, progress);
}

std::vector<std::vector<std::string>> TableSelection::rows(long first, int count)
{
    Impl &impl = *m_impl;
    // Senseless ranges give no rows rather than an error.
    if (!impl.file || first < 0 || count <= 0)
        return {};
    try {
        return impl.selected ? impl.selectedRows(first, count) : impl.tableRows(first, count);
    } catch (const SqlError &error) {
        // The result has no room for a reason, so a failed read is thrown here, where select()
        // would answer false.
        throw HostError(impl.path + ": " + error.what());
    }
}

} // namespace host
