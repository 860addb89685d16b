/*
 * Catalogs what the forms contain, either their source code or their objects, through one set of
 * routines driven by a small table of item types. sysItemTypeGet empties or creates the catalog
 * table and hands over to sysItemTypeUpdate, which goes through vaForms, lists each form into a
 * work table and has sysItemTypePut copy that listing across under the form's specification. The
 * work table is passed from step to step by name and removed at the end of a full pass.
 */
#include "catalog/BoxCatalog.h"

#include "workspace/MainForm.h"
#include "workspace/TableNames.h"

#include "host/ActionNotes.h"
#include "host/Forms.h"
#include "host/Tables.h"

#include <vector>

namespace corvane {

namespace {

// What is catalogued per form: "Source" (methods) or "UIObjects" (objects).
struct ItemType {
    std::string_view name;
    std::string_view catalogTable;
    std::string_view workTable;
    // The names after TableName must match those of the work table, for sysItemTypePut copies
    // field by field under the same name.
    std::vector<host::FieldDef> catalogFields; // TableName first
    std::vector<std::string> catalogKey;
};

const ItemType *itemType(std::string_view csItemType)
{
    static const ItemType types[] = {
        {"Source", csSysTblFSrc, csWrkTblFSrc,
         {{"TableName", "A64"}, {"Object", "A128"}, {"MethodName", "A128"}, {"Source", "M64"}},
         {"TableName", "Object", "MethodName"}},
        {"UIObjects", csSysTblObjs, csWrkTblObjs,
         {{"TableName", "A64"}, {"ObjectName", "A128"}, {"ObjectClass", "A32"}},
         {"TableName", "ObjectName"}},
    };
    for (const ItemType &type : types) {
        // The match is exact: "source" in lower case finds nothing and yields null, unlike
        // sysArrayLoad, which takes any letter case.
        if (type.name == csItemType)
            return &type;
    }
    return nullptr;
}

bool createCatalogTable(const ItemType &type)
{
    host::TableCreate tbl = host::create(std::string(type.catalogTable));
    for (const host::FieldDef &field : type.catalogFields)
        tbl.with(field.name, field.type);
    return tbl.key(type.catalogKey).endCreate();
}

bool listItems(host::Form &frm, const ItemType &type)
{
    // An item type added to the table needs its own branch here, since any name but Source is
    // listed as objects.
    if (type.name == "Source")
        return frm.enumSource(type.workTable, true);
    return frm.enumUIObjectNames(type.workTable);
}

} // namespace

bool BoxCatalog::sysItemTypeGet(std::string_view csItemType)
{
    const ItemType *type = itemType(csItemType);
    if (!type) {
        m_main.msgCanceled("Dont't know system item type " + std::string(csItemType));
        return false;
    }
    const std::string catalogFile = tableFile(type->catalogTable);
    if (host::isFile(catalogFile)) {
        if (!m_main.tblEmpty(type->catalogTable))
            return false;
    } else {
        createCatalogTable(*type);
    }
    // The outcome of createCatalogTable is judged here, by whether the file now exists.
    if (!host::isFile(catalogFile)) {
        m_main.msgCanceled("Couldn't find table " + std::string(type->catalogTable));
        return false;
    }
    return sysItemTypeUpdate(csItemType);
}

// One catalogued form is loaded at a time: each is listed and closed before
// its records are copied and before the next is loaded.
bool BoxCatalog::sysItemTypeUpdate(std::string_view csItemType)
{
    const ItemType *type = itemType(csItemType);
    if (!type) {
        m_main.msgCanceled("Dont't know system item type " + std::string(csItemType));
        return false;
    }
    if (!host::isFile(tableFile(type->catalogTable))) {
        m_main.msgCanceled("Couldn't find table " + std::string(type->catalogTable) +
                           ".DB Use Components Catalog to create first.");
        return false;
    }
    if (!m_main.vbFormsCurrent && !sysArrayLoad("Forms"))
        return false;

    for (std::size_t i = 1; i <= m_main.vaForms.size(); ++i) {
        host::Form frm;
        // A form that cannot be loaded or listed is skipped and the rest go on; inside this loop
        // only a false answer from sysItemTypePut ends the pass.
        if (!frm.load(m_main.vaForms[i]))
            continue;
        const bool listed = listItems(frm, *type);
        frm.close();
        if (listed &&
            !sysItemTypePut(csItemType, type->catalogTable, type->workTable, long(i)))
            return false;
    }
    // When no form could be loaded, this pass has written no work table, hence the test before the
    // deletion.
    const std::string workFile = tableFile(type->workTable);
    if (host::isFile(workFile))
        host::FileSystem().deleteFile(workFile);
    return true;
}

// A form whose specification is longer than the catalogue's TableName adds
// none of its records (nothing is cut to fit): the host notes the form and
// why, and the pass goes on as when the catalogue cannot be edited.
bool BoxCatalog::sysItemTypePut(std::string_view csItemType, std::string_view csTblSys,
                                std::string_view csTblWrk, long clNum)
{
    // csItemType must be a name that itemType knows; sysItemTypeUpdate has checked that before it
    // calls.
    const ItemType *type = itemType(csItemType);
    const std::string &formSpec = m_main.vaForms[std::size_t(clNum)];

    host::TCursor tcWrk;
    if (!tcWrk.open(csTblWrk)) {
        m_main.msgCanceled("Couldn't open table " + std::string(csTblWrk) + " for dir " + formSpec);
        return false;
    }
    // A form with nothing to list counts as a success that adds no records.
    if (tcWrk.isEmpty()) {
        tcWrk.close();
        return true;
    }
    host::TCursor tcSys;
    if (!tcSys.open(csTblSys)) {
        m_main.msgCanceled("Couldn't open table " + std::string(csTblSys) + " for directory " +
                           formSpec);
        tcWrk.close();
        return false;
    }
    // TableName holds 64 characters, so :APP01:ORDERS.FSL with its 17 fits, while a specification
    // of 65 does not.
    if (!tcSys.fits("TableName", formSpec)) {
        host::noteFormNotCatalogued(formSpec, host::lastError());
        tcSys.close();
        tcWrk.close();
        return true;
    }
    if (!tcSys.edit()) {
        m_main.msgCanceled("Couldn't edit table " + std::string(csTblSys));
        tcSys.close();
        tcWrk.close();
        return true;
    }
    // The first pass of the loop needs a record to fill; each pass then ends by opening the next
    // one.
    tcSys.insertRecord();
    const long nRecords = tcWrk.nRecords();
    for (long r = 1; r <= nRecords; ++r) {
        tcSys.setFieldValue("TableName", formSpec);
        // Starts at 1 because field 0 is TableName, which comes from formSpec. For Source this
        // copies Object, MethodName and Source; for UIObjects, ObjectName and ObjectClass.
        for (std::size_t f = 1; f < type->catalogFields.size(); ++f) {
            const std::string &field = type->catalogFields[f].name;
            tcSys.setFieldValue(field, tcWrk.fieldValue(field));
        }
        tcSys.insertRecord();
        tcWrk.nextRecord();
    }
    tcSys.endEdit();
    tcSys.close();
    tcWrk.close();
    return true;
}

} // namespace corvane
