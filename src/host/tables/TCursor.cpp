/*
 * Moves a cursor over a table's records and edits them through a shared TableFile. Impl holds the
 * position and the unposted values, and the movements first post() a changed record, then refresh
 * the file, then settle through standOn(). Methods that answer bool run inside guarded(), which
 * turns errors into false, while those that return a value throw HostError through openImpl() and
 * raising(). An edit runs from edit() to endEdit() or close(), or ends in abandon() when the
 * user's stop is unwinding the stack.
 */
#include "host/Tables.h"

#include "tables/FilePaths.h"
#include "tables/TableFile.h"

#include "core/Answer.h"
#include "core/FailureNote.h"
#include "core/Progress.h"
#include "core/Stop.h"

#include "host/HostError.h"

#include <optional>

namespace host {

using tables::SqlError;
using tables::TableFile;

// The cursor stands on a stored record (current) and shows its values;
// a record being changed, or a new one made by insertRecord, is held in
// changes until it is posted, and current is then where the cursor was. Steps are keyset queries from the current
// record, so they cost the same anywhere in the table; record numbers are
// counted along and looked up in the file's shared order only after a jump.
class TCursor::Impl {
public:
    std::shared_ptr<TableFile> file;
    TableFile::Walk walk; // released before file goes
    // Empty when the table has no records.
    std::optional<TableFile::Record> current;
    // One text for each field, in schema order, and meaningful only while isNew or dirty is set.
    std::vector<std::string> changes;
    // A blank or partly filled record that is not yet in the table.
    bool isNew = false;
    // Set once a field has been given a value; without it post() writes nothing.
    bool dirty = false;
    // This cursor has called beginEdit() on the file and still owes it endEdit() or abandonEdit().
    bool editing = false;
    // Counted from 1, with 0 for no record; empty when the number is not known.
    std::optional<long> recNo;
    // The file's order stamp when recNo was set; once the file's stamp differs, the number no
    // longer counts as known.
    std::uint64_t recNoOrderStamp = 0;
    // The file's data stamp when current was last read, compared by syncShown().
    std::uint64_t dataStamp = 0;

    // Lets go of the table: the walk first, then the file; nothing of the
    // record being edited is kept.
    void detach()
    {
        // The editing flag is not touched here; close() and abandon() clear it before they come to
        // this point.
        walk.release();
        file.reset();
        current.reset();
        changes.clear();
        isNew = dirty = false;
    }

    const tables::TableSchema &schema() const { return file->schema(); }

    void standOn(std::optional<TableFile::Record> record, std::optional<long> number)
    {
        // Both arguments are taken by value, so a caller may pass the cursor's own current record.
        // Whatever was in changes is dropped, so post() first if it matters.
        current = std::move(record);
        changes.clear();
        isNew = false;
        dirty = false;
        dataStamp = file->dataStamp();
        // Without a record the number given is ignored and becomes 0; open() relies on this when
        // it passes 1 for a table that may be empty.
        setRecNo(current ? number : std::optional<long>(0));
    }

    void setRecNo(std::optional<long> number)
    {
        recNo = number;
        recNoOrderStamp = file->orderStamp();
    }

    std::optional<long> knownRecNo() const
    {
        if (recNo && recNoOrderStamp == file->orderStamp())
            return recNo;
        return std::nullopt;
    }

    long currentRecNo()
    {
        if (auto known = knownRecNo())
            return *known;
        if (!current)
            return 0;
        // This is the costly lookup; the number is stored so that later steps can count on from
        // it.
        long number = file->numberOf(*current);
        setRecNo(number);
        return number;
    }

    // Another cursor on the file may have posted to the record shown.
    void syncShown()
    {
        // While changes are held, they are what the cursor shows, so current need not be fresh.
        if (isNew || dirty || !current || dataStamp == file->dataStamp())
            return;
        // When the record is no longer found, the values last read stay on show. The stamp is
        // taken over either way, so the fetch is not repeated until the data changes again.
        if (auto fresh = file->fetch(*current))
            current = std::move(fresh);
        dataStamp = file->dataStamp();
    }

    void checkKeyFilled() const
    {
        // An empty value is accepted in a text key field, but not in a key field of another type.
        for (std::size_t i = 0; i < schema().keyCount; ++i)
            if (changes[i].empty() && !schema().fields[i].type.isText())
                throw SqlError(SQLITE_CONSTRAINT, file->path() + ": key field \"" +
                                                      schema().fields[i].name + "\" has no value");
    }

    // Stores a changed record; drops a new record nobody filled in.
    void post()
    {
        if (!dirty) {
            // An untouched blank record is dropped by standing again on the record the cursor came
            // from.
            if (isNew)
                standOn(current, knownRecNo());
            return;
        }
        checkKeyFilled();
        if (isNew) {
            bool replaced = false;
            std::int64_t rowid = file->insert(changes, &replaced);
            // A record added to a table without a key comes last in table order, so its number is
            // the new count: 11 after ten others. In a keyed table its place depends on the key,
            // and the number is left unknown.
            bool appended = !schema().isKeyed() && !replaced;
            standOn(TableFile::Record{rowid, std::move(changes)}, std::nullopt);
            if (appended)
                setRecNo(file->count());
        } else {
            // The number is read before the update, because a change of the file's order stamp
            // would make it unknown.
            std::optional<long> number = knownRecNo();
            std::uint64_t orderBefore = file->orderStamp();
            file->update(*current, changes);
            // The old number is kept only if the update left the order as it was; otherwise
            // currentRecNo() looks it up when asked.
            bool moved = file->orderStamp() != orderBefore;
            standOn(TableFile::Record{current->rowid, std::move(changes)}, moved ? std::nullopt : number);
        }
    }

    void requireEditing(const char *operation) const
    {
        // Thrown as an SqlError so that attempt() records it as a failure note as well as
        // returning it.
        if (!editing)
            throw SqlError(SQLITE_MISUSE, file->path() + ": " + operation + " needs edit mode");
    }
};

namespace {

std::string withPlace(const std::shared_ptr<TableFile> &file, const std::string &reason)
{
    return file ? tables::reasonAt(file->path(), reason) : reason;
}

// One of the cursor's operations, a Result<> answered to the public API.
template <typename Operation>
Result<> attempt(TCursor::Impl *impl, Operation operation)
{
    // An SqlError is noted and returned, while a HostError, or a Failure the operation returns
    // itself, is passed back without a note. Exceptions of other types go through to the caller.
    try {
        if (!impl || !impl->file)
            return Failure("the cursor is not open on a table");
        return operation();
    } catch (const SqlError &error) {
        Failure failure(withPlace(impl->file, error.what()));
        noteFailure(failure.reason());
        return failure;
    } catch (const HostError &error) {
        return Failure(withPlace(impl->file, error.what()));
    }
}

template <typename Operation>
bool guarded(TCursor::Impl *impl, Operation operation)
{
    return answer(attempt(impl, operation));
}

TCursor::Impl &openImpl(const std::unique_ptr<TCursor::Impl> &impl)
{
    // A cursor that was moved from has no Impl at all, and a closed one has an Impl without a
    // file; both are refused here.
    if (!impl || !impl->file)
        throw HostError("the cursor is not open on a table");
    return *impl;
}

template <typename Operation>
auto raising(TCursor::Impl &impl, Operation operation)
{
    try {
        return operation();
    } catch (const SqlError &error) {
        throw HostError(withPlace(impl.file, error.what()));
    }
}

} // namespace

TCursor::TCursor() : m_impl(std::make_unique<Impl>()) {}

TCursor::~TCursor()
{
    // During a stop nothing may be written, so the record is dropped; otherwise destruction posts
    // and commits just as close() does.
    if (isUnwindingForStop())
        abandon();
    else
        close();
}

// The user stopped the action: the record being edited is not posted and
// the edit's transaction is rolled back.
void TCursor::abandon() noexcept
{
    if (!m_impl || !m_impl->file)
        return;
    if (m_impl->editing) {
        m_impl->editing = false;
        m_impl->file->abandonEdit();
    }
    m_impl->detach();
}

TCursor::TCursor(TCursor &&other) noexcept : m_impl(std::move(other.m_impl)) {}

TCursor &TCursor::operator=(TCursor &&other) noexcept
{
    if (this != &other) {
        // The table this cursor had open is closed first, which posts its changed record and ends
        // its edit.
        close();
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

bool TCursor::open(std::string_view table)
{
    // A failed close() has still let go of the old table, so the cursor is closed, not on its
    // former table, when this returns false.
    if (!close())
        return false;
    if (!m_impl)
        m_impl = std::make_unique<Impl>();
    auto path = tables::tableFilePath(table);
    if (!path)
        return answer(path);
    auto opened = TableFile::open(*path);
    if (!opened)
        return answer(opened);
    std::shared_ptr<TableFile> file = std::move(opened).value();
    try {
        // The first record is read before the file is handed to the cursor, so a read error leaves
        // the cursor closed and the local pointer can still name the file.
        auto first = file->first();
        m_impl->file = std::move(file);
        m_impl->editing = false;
        m_impl->standOn(std::move(first), 1);
        return true;
    } catch (const SqlError &error) {
        m_impl->file.reset();
        return answer(Failure(withPlace(file, error.what())));
    }
}

bool TCursor::close()
{
    if (!m_impl || !m_impl->file)
        return true;
    // A failed post does not stop the close: the edit is still ended and the table still let go.
    const Result<> posted = attempt(m_impl.get(), [&]() -> Result<> {
        m_impl->post();
        return {};
    });
    Result<> committed;
    if (m_impl->editing) {
        // Cleared before the call, so that a failing endEdit() does not leave the cursor marked as
        // editing.
        m_impl->editing = false;
        committed = attempt(m_impl.get(), [&]() -> Result<> {
            m_impl->file->endEdit();
            return {};
        });
    }
    m_impl->detach();
    // The failure of the post comes first, and the commit's result is answered only if the post
    // went well.
    return answer(posted ? committed : posted);
}

bool TCursor::isAssigned() const
{
    return m_impl && m_impl->file;
}

std::string TCursor::tablePath() const
{
    return isAssigned() ? m_impl->file->path() : std::string();
}

namespace {

long countRecords(TCursor::Impl &impl)
{
    return raising(impl, [&] {
        // The refresh comes before the count so that the count is taken from the file's renewed
        // state.
        impl.file->refresh();
        return impl.file->count();
    });
}

} // namespace

long TCursor::nRecords() const
{
    const long records = countRecords(openImpl(m_impl));
    reportListLength(records);
    return records;
}

bool TCursor::isEmpty() const
{
    return countRecords(openImpl(m_impl)) == 0;
}

bool TCursor::empty()
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        TableFile::WriteScope scope(*m_impl->file);
        m_impl->file->removeAll();
        scope.commit();
        // Reached only after the commit. Unposted changes are dropped here, not written, and edit
        // mode is not required for any of this.
        m_impl->standOn(std::nullopt, 0);
        return {};
    });
}

bool TCursor::nextRecord()
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        Impl &impl = *m_impl;
        reportProgressStep("Reading ", impl.file->path());
        // Read before post(), which clears isNew on a blank record.
        bool fromBlank = impl.isNew && !impl.dirty;
        impl.post();
        impl.file->refresh();
        if (!impl.current)
            return Failure(impl.file->path() + ": no records");
        // A blank record stood before the record the cursor was on.
        if (fromBlank)
            return {};
        // Taken before the step: from record 7 the next is 8 without a lookup, and an unknown
        // number stays unknown. If there is no next record, the cursor stays on the last one.
        std::optional<long> number = impl.knownRecNo();
        auto next = impl.file->next(*impl.current, impl.walk);
        if (!next)
            return Failure(impl.file->path() + ": no record after the last one");
        impl.standOn(std::move(next), number ? std::optional<long>(*number + 1) : std::nullopt);
        return {};
    });
}

bool TCursor::moveToRecNo(long number)
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        Impl &impl = *m_impl;
        reportProgressStep("Reading ", impl.file->path());
        impl.post();
        impl.file->refresh();
        long count = impl.file->count();
        // Checked after the post, so a record just added counts towards the range.
        if (number < 1 || number > count)
            return Failure(impl.file->path() + ": there is no record " + std::to_string(number) +
                           " (the table has " + std::to_string(count) + ")");
        // Standing on the wanted number needs only a fetch, and standing one before it only a
        // step; other jumps go to recordAt(). From record 4, a move to 5 steps and a move to 9
        // jumps.
        std::optional<long> known = impl.current ? impl.knownRecNo() : std::nullopt;
        if (known && *known == number) {
            impl.standOn(impl.file->fetch(*impl.current), number);
            // If the record has vanished, the fetch gives nothing and the search by number below
            // takes over.
            if (impl.current)
                return {};
        } else if (known && *known + 1 == number) {
            if (auto next = impl.file->next(*impl.current, impl.walk)) {
                impl.standOn(std::move(next), number);
                return {};
            }
        }
        auto record = impl.file->recordAt(number, impl.walk);
        if (!record)
            return Failure(impl.file->path() + ": there is no record " + std::to_string(number));
        impl.standOn(std::move(record), number);
        return {};
    });
}

long TCursor::recNo() const
{
    Impl &impl = openImpl(m_impl);
    // While a new record is being filled in, this is still the number of the record the cursor
    // stood on before.
    return raising(impl, [&] { return impl.currentRecNo(); });
}

bool TCursor::locate(std::string_view field, std::string_view value)
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        Impl &impl = *m_impl;
        auto index = impl.schema().fieldIndex(field);
        if (!index)
            return Failure(impl.file->path() + ": no field \"" + std::string(field) + "\"");
        // The value is brought into the field type's normal form before the search. An unknown
        // field or an unfit value is refused before the post, so a changed record then stays
        // unposted.
        auto wanted = impl.schema().fields[*index].type.normalize(value);
        if (!wanted)
            return Failure(impl.file->path() + ": field \"" + impl.schema().fields[*index].name +
                           "\" cannot hold the value looked for: " + wanted.reason());
        impl.post();
        impl.file->refresh();
        auto found = impl.file->locate(*index, *wanted);
        if (!found)
            return Failure(impl.file->path() + ": no record has \"" + std::string(value) +
                           "\" in field \"" + impl.schema().fields[*index].name + "\"");
        // The search does not tell the record's number, so it is left for currentRecNo() to find
        // when needed.
        impl.standOn(std::move(found), std::nullopt);
        return {};
    });
}

bool TCursor::edit()
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        if (!m_impl->editing) {
            m_impl->file->beginEdit();
            // Set only after beginEdit() returned, so a failure leaves the cursor outside edit
            // mode. A second edit() does nothing and succeeds.
            m_impl->editing = true;
        }
        return {};
    });
}

bool TCursor::endEdit()
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        Impl &impl = *m_impl;
        if (!impl.editing)
            return {};
        // If the post fails, the exception leaves before the flag is cleared: the cursor stays in
        // edit mode with its changes, and the caller can correct them.
        impl.post();
        impl.editing = false;
        try {
            impl.file->endEdit();
        } catch (const SqlError &) {
            // Rolled back: stand where the table now lets the cursor stand.
            auto again = impl.current ? impl.file->fetch(*impl.current) : std::nullopt;
            // The record may have existed only inside the edit, in which case the cursor goes to
            // the first record, or to none in an empty table.
            impl.standOn(again ? std::move(again) : impl.file->first(), std::nullopt);
            throw;
        }
        return {};
    });
}

bool TCursor::isEdit() const
{
    return m_impl && m_impl->editing;
}

bool TCursor::insertRecord()
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        Impl &impl = *m_impl;
        impl.requireEditing("insertRecord");
        reportProgressStep("Writing ", impl.file->path());
        impl.post();
        // The record is blank and not dirty, so moving on without setting a field drops it. The
        // current record is kept as the place to return to.
        impl.changes.assign(impl.schema().fields.size(), std::string());
        impl.isNew = true;
        impl.dirty = false;
        return {};
    });
}

bool TCursor::deleteRecord()
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        Impl &impl = *m_impl;
        impl.requireEditing("deleteRecord");
        if (impl.isNew) {
            // A new record is not in the table yet, so deleting it only discards its values.
            impl.standOn(impl.current, impl.knownRecNo());
            return {};
        }
        if (!impl.current)
            return Failure(impl.file->path() + ": no record to delete");
        // Taken before the removal, which may change the order stamp.
        std::optional<long> number = impl.knownRecNo();
        // A copy is kept because the neighbours are searched from the position of the removed
        // record.
        TableFile::Record gone = *impl.current;
        impl.file->remove(gone);
        if (auto next = impl.file->next(gone)) {
            // The follower inherits the number: after deleting 5 of 9, the former 6 is record 5.
            // After deleting the last, 9, the cursor falls back to 8.
            impl.standOn(std::move(next), number);
        } else if (auto previous = impl.file->previous(gone)) {
            impl.standOn(std::move(previous), number ? std::optional<long>(*number - 1) : std::nullopt);
        } else {
            impl.standOn(std::nullopt, 0);
        }
        return {};
    });
}

bool TCursor::add(TCursor &target)
{
    return guarded(m_impl.get(), [&]() -> Result<> {
        if (!target.isAssigned())
            return Failure("the target cursor is not open on a table");
        Impl &source = *m_impl;
        Impl &into = *target.m_impl;
        // Both cursors post first, so a record still being changed in either is stored before the
        // copying starts.
        source.post();
        into.post();
        const auto &from = source.schema();
        const auto &to = into.schema();
        // Holds, for each target field, the index of the source field of that name. For target Id,
        // Name, City and source Name, Id it is 1, 0, none.
        std::vector<std::optional<std::size_t>> sourceOf(to.fields.size());
        bool common = false;
        for (std::size_t i = 0; i < to.fields.size(); ++i) {
            sourceOf[i] = from.fieldIndex(to.fields[i].name);
            common = common || sourceOf[i].has_value();
        }
        if (!common)
            return Failure(into.file->path() + ": no field in common with " + source.file->path());
        source.file->refresh();
        TableFile::WriteScope scope(*into.file);
        auto addRecord = [&](const TableFile::Record &record) {
            // Target fields that the source lacks stay empty.
            std::vector<std::string> values(to.fields.size());
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (!sourceOf[i])
                    continue;
                auto value = to.fields[i].type.normalize(record.values[*sourceOf[i]]);
                // A value that does not fit throws out of the loop before scope.commit() is
                // reached, as does an empty key below.
                if (!value)
                    throw SqlError(SQLITE_CONSTRAINT, into.file->path() + ": field \"" +
                                                          to.fields[i].name + "\" (" +
                                                          to.fields[i].type.notation() +
                                                          "): " + value.reason());
                values[i] = std::move(*value);
            }
            for (std::size_t i = 0; i < to.keyCount; ++i)
                if (values[i].empty() && !to.fields[i].type.isText())
                    throw SqlError(SQLITE_CONSTRAINT, into.file->path() + ": key field \"" +
                                                          to.fields[i].name + "\" has no value");
            bool replaced = false;
            into.file->insert(values, &replaced);
        };
        // The records there were when the add began: a table added to
        // itself gets its records once more (appended, or each replacing
        // itself), not those the add appends.
        long remaining = source.file->count();
        for (auto record = source.file->first(); record && remaining > 0;
             record = source.file->next(*record), --remaining)
            addRecord(*record);
        scope.commit();
        // Fetched again because an added record may have replaced the one the target cursor shows;
        // if it cannot be found, the cursor goes to the first record.
        auto again = into.current ? into.file->fetch(*into.current) : into.file->first();
        into.standOn(again ? std::move(again) : into.file->first(), std::nullopt);
        return {};
    });
}

std::string TCursor::fieldValue(std::string_view field) const
{
    Impl &impl = openImpl(m_impl);
    auto index = impl.schema().fieldIndex(field);
    if (!index)
        throw HostError(impl.file->path() + ": no field \"" + std::string(field) + "\"");
    // A new record can be read even in an empty table, where there is no current one.
    if (!impl.current && !impl.isNew)
        throw HostError(impl.file->path() + ": no current record (the table is empty)");
    raising(impl, [&] {
        impl.syncShown();
        return 0;
    });
    // Unposted values take precedence over the stored ones.
    return (impl.isNew || impl.dirty) ? impl.changes[*index] : impl.current->values[*index];
}

namespace {

std::size_t namedField(const TCursor::Impl &impl, std::string_view field)
{
    auto index = impl.schema().fieldIndex(field);
    if (!index)
        throw HostError(impl.file->path() + ": no field \"" + std::string(field) + "\"");
    return *index;
}

std::string doesNotFit(const TCursor::Impl &impl, const tables::Field &field, const std::string &why)
{
    return impl.file->path() + ": field \"" + field.name + "\" (" + field.type.notation() + "): " + why;
}

} // namespace

void TCursor::setFieldValue(std::string_view field, std::string_view value)
{
    Impl &impl = openImpl(m_impl);
    const std::size_t index = namedField(impl, field);
    const tables::Field &target = impl.schema().fields[index];
    if (!impl.editing)
        throw HostError(impl.file->path() + ": field \"" + target.name +
                        "\" cannot be changed outside edit mode");
    // The field, the edit mode and the value are all checked before anything changes, so a refused
    // value leaves the record as it was.
    auto normalized = target.type.normalize(value);
    if (!normalized)
        throw HostError(doesNotFit(impl, target, normalized.reason()));
    // The shown record is renewed before it is copied into changes; otherwise posting would write
    // outdated values back into the fields that were not set.
    raising(impl, [&] {
        impl.syncShown();
        return 0;
    });
    if (!impl.current && !impl.isNew) {
        // Typing into an empty table starts its first record.
        impl.changes.assign(impl.schema().fields.size(), std::string());
        impl.isNew = true;
    } else if (!impl.isNew && !impl.dirty) {
        // Only the first change copies the stored record; later ones add to the same set of
        // values.
        impl.changes = impl.current->values;
    }
    impl.changes[index] = std::move(*normalized);
    // Set even when the new value equals the old one, so the record is written on the next post.
    impl.dirty = true;
}

std::vector<std::string> TCursor::fieldNames() const
{
    Impl &impl = openImpl(m_impl);
    std::vector<std::string> names;
    for (const auto &field : impl.schema().fields)
        names.push_back(field.name);
    return names;
}

std::string TCursor::fieldType(std::string_view field) const
{
    const Impl &impl = openImpl(m_impl);
    return impl.schema().fields[namedField(impl, field)].type.notation();
}

bool TCursor::fits(std::string_view field, std::string_view value) const
{
    const Impl &impl = openImpl(m_impl);
    const tables::Field &target = impl.schema().fields[namedField(impl, field)];
    std::string scratch;
    // Only tests the value: nothing is stored and edit mode is not needed. An unfit value answers
    // false with the reason, while an unknown field throws.
    auto fit = target.type.canonical(value, scratch);
    if (!fit)
        return answer(Failure(doesNotFit(impl, target, fit.reason())));
    return true;
}

} // namespace host
