#pragma once

#include "TempDir.h"

#include "tables/FilePaths.h"
#include "tables/TableFileCache.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tabletest {

// A fresh directory under the alias WORK for every test; aliases from the
// user's configuration file are dropped so that tests see only their own.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::AliasConfig::instance().clear();
        host::AliasConfig::instance().setOverride("WORK", m_dir.path());
    }

    void TearDown() override
    {
        host::tables::TableFileCache::instance().releaseIdle();
        host::AliasConfig::instance().clear();
    }

    std::string path(const std::string &name) const { return m_dir.file(name); }

    void writeFile(const std::string &name, const std::string &content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
    }

    // ":WORK:NAME" keyed on the first key fields, with the given rows.
    static void makeTable(const std::string &table, const std::vector<host::FieldDef> &fields,
                          const std::vector<std::string> &key,
                          const std::vector<std::vector<std::string>> &rows = {})
    {
        host::TableCreate creation = host::create(table);
        for (const auto &field : fields)
            creation.with(field.name, field.type);
        creation.key(key);
        ASSERT_TRUE(creation.endCreate()) << host::lastError();
        if (rows.empty())
            return;
        host::TCursor cursor;
        ASSERT_TRUE(cursor.open(table)) << host::lastError();
        ASSERT_TRUE(cursor.edit()) << host::lastError();
        for (const auto &row : rows) {
            ASSERT_TRUE(cursor.insertRecord()) << host::lastError();
            for (std::size_t i = 0; i < row.size(); ++i)
                cursor.setFieldValue(fields[i].name, row[i]);
        }
        ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    }

    // Every record of the table in table order, one field joined by ",".
    static std::vector<std::string> column(const std::string &table, const std::string &field)
    {
        std::vector<std::string> values;
        host::TCursor cursor;
        if (!cursor.open(table)) {
            ADD_FAILURE() << host::lastError();
            return values;
        }
        for (long i = 1; i <= cursor.nRecords(); ++i) {
            EXPECT_TRUE(cursor.moveToRecNo(i)) << host::lastError();
            values.push_back(cursor.fieldValue(field));
        }
        return values;
    }

    corvane::testing::TempDir m_dir{"tables"};
};

// Every byte of a file.
std::string contentOf(const std::string &file);
// Runs a shell command; its standard output, and the exit status in *status.
std::string run(const std::string &command, int *status = nullptr);
// Quotes a word for sh.
std::string shellQuoted(const std::string &word);

} // namespace tabletest
