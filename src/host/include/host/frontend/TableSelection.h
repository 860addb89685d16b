#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The records of one table as a table view shows them: in table order or
// sorted by one field, all of them or only those with a text in any field.
// It reads only the rows asked for. Sorting and filtering run in SQLite, on
// a read-only connection of its own whose temporary table keeps the order
// found: the table file is never written (no index is added by reading).
class TableSelection {
public:
    enum class Order { Table, Ascending, Descending };
    // Called now and then while a sort or filter runs; false stops it.
    using Progress = std::function<bool()>;

    TableSelection();
    ~TableSelection();
    TableSelection(const TableSelection &) = delete;
    TableSelection &operator=(const TableSelection &) = delete;

    // A table file by path, shown in table order. False with the reason in
    // lastError() when it is missing, not a table file or damaged.
    bool open(const std::string &tablePath);
    bool isOpen() const;
    const std::string &tablePath() const;

    const std::vector<std::string> &fieldNames() const;
    // A memo or formatted memo field, shown in a viewer of its own.
    bool isMemo(int field) const;

    // The records of the table, and of them those shown.
    long recordCount() const;
    long rowCount() const;

    int sortField() const;
    Order order() const;
    const std::string &filter() const;

    // Shows the records sorted by the field, ties in table order (for
    // Order::Table the field is ignored), and of them only those in which
    // some field's value, as shown, holds `filter` (ASCII letters without
    // regard to case); "" shows them all. False when the progress stopped
    // it (what was shown stays) or it failed (reason in lastError()).
    bool select(int field, Order order, const std::string &filter, const Progress &progress = {});
    // Reads what the table holds now, in the same order and filter.
    bool refresh(const Progress &progress = {});

    // Rows [first, first + count) of those shown, each with every field's
    // value; fewer at the end. Raises a host error when the table cannot be
    // read.
    std::vector<std::vector<std::string>> rows(long first, int count);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace host
