/*
 * Keeps the PROJECT table names in one place as inline constants, so the sources that include it
 * share one definition. The names carry no extension: cursors open them as they stand, while file
 * checks pass them through tableFile() first.
 */
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The main window's table-name constants, in alias notation.
inline constexpr std::string_view csProjTblAlssExcl = ":PROJECT:PRJ$EXCL";
inline constexpr std::string_view csProjTblMeth = ":PROJECT:PRJ$METH";
inline constexpr std::string_view csProjTblProp = ":PROJECT:PRJ$PROP";
inline constexpr std::string_view csSysTblAlss = ":PROJECT:SYS$ALSS";
inline constexpr std::string_view csSysTblFrms = ":PROJECT:SYS$FRMS";
// The table's name does not follow from the constant's here: FSrc goes with CODE and Objs with
// UIOS, in the SYS$ and the WRK$ group alike.
inline constexpr std::string_view csSysTblFSrc = ":PROJECT:SYS$CODE";
inline constexpr std::string_view csSysTblObjs = ":PROJECT:SYS$UIOS";
inline constexpr std::string_view csSysTblTbls = ":PROJECT:SYS$TBLS";
inline constexpr std::string_view csWrkTblFrms = ":PROJECT:WRK$FRMS";
inline constexpr std::string_view csWrkTblFSrc = ":PROJECT:WRK$CODE";
inline constexpr std::string_view csWrkTblObjs = ":PROJECT:WRK$UIOS";
inline constexpr std::string_view csWrkTblTbls = ":PROJECT:WRK$TBLS";
inline constexpr std::string_view csRTLMethods = ":PROJECT:RTL$METH";
inline constexpr std::string_view csRTLConstants = ":PROJECT:RTL$CONT";
inline constexpr std::string_view csRTLClasses = ":PROJECT:RTL$CLAS";
inline constexpr std::string_view csUIClasses = ":PROJECT:RTL$UICL";
inline constexpr std::string_view csSysFonts = ":PROJECT:RTL$FONT";

// The file of a table named in alias notation: the name followed by ".DB".
inline std::string tableFile(std::string_view table)
{
    // ":PROJECT:PRJ$PROP" becomes ":PROJECT:PRJ$PROP.DB"; the alias stays in front and is not
    // resolved here.
    return std::string(table) + ".DB";
}

} // namespace corvane
