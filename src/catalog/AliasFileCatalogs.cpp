/*
 * Builds the catalogs of aliases and of the files found under them. sysAliasesGet lists the
 * aliases into a table and strikes out the excluded ones; sysArrayLoad turns that table into
 * vaAliases, and sysFileTypeUpdate walks this list, gathering each alias's matching files in a
 * work table and adding them to the system table. So the alias table has to exist before a file
 * catalog can be filled. The loaded lists and their current flags live in MainForm, where the
 * other catalog routines see them.
 */
#include "catalog/BoxCatalog.h"

#include "workspace/MainForm.h"
#include "workspace/TableNames.h"

#include "host/Aliases.h"
#include "host/Array.h"
#include "host/Dialogs.h"
#include "host/Strings.h"
#include "host/Tables.h"

namespace corvane {

bool BoxCatalog::sysAliasesGet()
{
    host::TCursor tcExcl;
    if (!tcExcl.open(csProjTblAlssExcl)) {
        m_main.msgCanceled("Couldn't open pointer to " + std::string(csProjTblAlssExcl));
        return false;
    }
    host::Array<std::string> vaExcluded;
    // The loop reads the record under the cursor before it moves on, so an empty table must not
    // enter it.
    if (!tcExcl.isEmpty()) {
        do {
            vaExcluded.addLast(host::upper(tcExcl.fieldValue("Aliases to Exclude")));
        } while (tcExcl.nextRecord());
    }
    // PROJECT is excluded even when the table does not list it. The names were uppercased above,
    // so an entry in lower case counts as present and is not added twice.
    if (!vaExcluded.contains("PROJECT"))
        vaExcluded.addLast("PROJECT");
    tcExcl.close();

    if (!host::enumAliasNames(csSysTblAlss)) {
        m_main.msgCanceled("Couldn't enumerate aliases.");
        return false;
    }
    host::TCursor tcAliases;
    if (!tcAliases.open(csSysTblAlss)) {
        m_main.msgCanceled("Couldn't attach pointer to " + std::string(csSysTblAlss));
        return false;
    }
    if (tcAliases.isEmpty()) {
        tcAliases.close();
        m_main.msgCanceled("No Aliases were found.");
        return false;
    }
    if (!tcAliases.edit()) {
        m_main.msgCanceled("Couldn't edit table " + std::string(csSysTblAlss));
        return false;
    }
    for (const std::string &excluded : vaExcluded) {
        // An excluded name with no matching record is passed over; the exclusion table may name
        // aliases this system lacks.
        if (tcAliases.locate("DBName", excluded))
            tcAliases.deleteRecord();
    }
    tcAliases.endEdit();
    tcAliases.close();
    return true;
}

bool BoxCatalog::sysAliasesReview()
{
    if (m_main.arrayLoad(csSysTblAlss, "DBName")) {
        m_main.vaValues.view("Aliases Recorded for System");
        return true;
    }
    host::msgInfo("Instruction", "Use Components Catalog to create table.");
    return false;
}

bool BoxCatalog::sysFileTypeGet(std::string_view csFileSpec, std::string_view csTblSys,
                                std::string_view csTblWrk)
{
    // An existing table is emptied but kept. When it is missing nothing is done here, because
    // sysFileTypeUpdate creates it from the first work table.
    if (host::isFile(tableFile(csTblSys))) {
        host::TCursor tcSys;
        if (!tcSys.open(csTblSys)) {
            m_main.msgCanceled("Couldn't open pointer for table " + std::string(csTblSys));
            return false;
        }
        if (!tcSys.empty()) {
            m_main.msgCanceled("Couldn't empty table " + std::string(csTblSys));
            tcSys.close();
            return false;
        }
        // Closed before the update, which opens the same table with a cursor of its own.
        tcSys.close();
    }
    return sysFileTypeUpdate(csFileSpec, csTblSys, csTblWrk);
}

// A newly created system table receives its first alias's records twice, by
// the copy and by the add; the host's add replaces a record whose key the
// table holds, so each is stored once. An Update refreshes records the same
// way.
bool BoxCatalog::sysFileTypeUpdate(std::string_view csFileSpec, std::string_view csTblSys,
                                   std::string_view csTblWrk)
{
    // A list already marked current is reused. After sysAliasesGet has succeeded in the control
    // loop the flag is false, so the list is read afresh.
    if (!m_main.vbAliasesCurrent && !sysArrayLoad("Aliases"))
        return false;

    const std::string sysFile = tableFile(csTblSys);
    const std::string wrkFile = tableFile(csTblWrk);
    for (const std::string &aliasPath : m_main.vaAliases) {
        host::enumDataBaseTables(csTblWrk, aliasPath, csFileSpec);
        // The copy gives a missing system table its structure. It comes before the empty test
        // below, so the table is created even when the first alias has no matching file.
        if (!host::isFile(sysFile) && !host::copy(wrkFile, sysFile)) {
            m_main.msgCanceled("Couldn't copy table " + std::string(csTblWrk) + " to " +
                               std::string(csTblSys));
            return false;
        }
        host::TCursor tcWrk;
        if (!tcWrk.open(csTblWrk)) {
            m_main.msgCanceled("Couldn't open table " + std::string(csTblWrk) + " for dir " +
                               aliasPath);
            return false;
        }
        if (tcWrk.isEmpty()) {
            tcWrk.close();
            continue;
        }
        host::TCursor tcSys;
        if (!tcSys.open(csTblSys)) {
            m_main.msgCanceled("Couldn't open table " + std::string(csTblSys) +
                               " for directory " + aliasPath);
            tcWrk.close();
            return false;
        }
        if (!tcWrk.add(tcSys))
            m_main.msgCanceled("Couldn't add data from " + std::string(csTblWrk) + " to " +
                               std::string(csTblSys));
        tcWrk.close();
        tcSys.close();
    }
    host::FileSystem().deleteFile(wrkFile);
    return true;
}

bool BoxCatalog::sysArrayLoad(std::string_view csSysArray)
{
    const std::string which = host::upper(csSysArray);
    const bool aliases = which == "ALIASES";
    if (!aliases && which != "FORMS") {
        m_main.msgCanceled("Dont't know system array " + std::string(csSysArray));
        return false;
    }
    const std::string table(aliases ? csSysTblAlss : csSysTblFrms);
    host::Array<std::string> &list = aliases ? m_main.vaAliases : m_main.vaForms;

    // Emptied before the checks, so a failed load leaves no old entries behind.
    list.empty();
    if (!host::isFile(tableFile(table))) {
        m_main.msgCanceled("Couldn't find table " + table + ".DB Use catalog to create the table.");
        return false;
    }
    if (!m_main.tblIsEmpty(table, false))
        return false;
    host::TCursor tc;
    if (!tc.open(table)) {
        m_main.msgCanceled("Couldn't open pointer to " + table);
        return false;
    }
    const long nRecords = tc.nRecords();
    // Record numbers start at 1. An alias APP01 becomes :APP01:, while a form is DBName and
    // TableName joined with nothing between, so DBName must already carry any delimiter.
    for (long i = 1; i <= nRecords; ++i) {
        tc.moveToRecNo(i);
        if (aliases)
            list.addLast(":" + tc.fieldValue("DBName") + ":");
        else
            list.addLast(tc.fieldValue("DBName") + tc.fieldValue("TableName"));
    }
    (aliases ? m_main.vbAliasesCurrent : m_main.vbFormsCurrent) = true;
    return true;
}

} // namespace corvane
