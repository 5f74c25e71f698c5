/*
 * Holds the fixed table of the register export's CSV files, mapping each input file name to the
 * result file it feeds, its header flag, its record correction and, for files not every export
 * carries, a header line to write alone. FindExportFile looks a name up in the table by a linear
 * scan.
 */
#include "merge/export_files.h"

namespace kombiva {

using enum RecordCorrection;

const std::array<ExportFile, 21> kExportFiles{{
    {"businesscases.csv", "businesscases.csv", 1, None, ""},
    {"cash_per_currency.csv", "cash_per_currency.csv", 2, None, ""},
    {"cashpointclosing.csv", "cashpointclosing.csv", 3, None, ""},
    {"cashregister.csv", "cashregister.csv", 4, None, ""},
    {"datapayment.csv", "datapayment.csv", 5, None, ""},
    {"lines.csv", "lines.csv", 6, None, ""},
    {"lines_vat.csv", "lines_vat.csv", 7, None, ""},
    {"locations.csv", "location.csv", 8, None, ""},
    {"location.csv", "location.csv", 8, None, ""},
    {"pa.csv", "pa.csv", 9, None, ""},
    {"payment.csv", "payment.csv", 10, None, ""},
    {"slaves.csv", "slaves.csv", 11, None, ""},
    {"transactions.csv", "transactions.csv", 12, None, ""},
    {"transactions_tse.csv", "transactions_tse.csv", 13, None, ""},
    {"transactions_vat.csv", "transactions_vat.csv", 14, Amounts, ""},
    {"tse.csv", "tse.csv", 15, TseRecord, ""},
    {"vat.csv", "vat.csv", 16, None, ""},
    {"allocation_groups.csv", "allocation_groups.csv", 17, None,
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ABRECHNUNGSKREIS"},
    {"itemamounts.csv", "itemamounts.csv", 18, None,
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;TYP;UST_SCHLUESSEL;PF_BRUTTO;PF_NETTO;PF_UST"},
    {"subitems.csv", "subitems.csv", 19, None,
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;ZI_ART_NR;ZI_GTIN;ZI_NAME;ZI_WARENGR_ID;ZI_WARENGR;"
     "ZI_MENGE;ZI_FAKTOR;ZI_EINHEIT;ZI_UST_SCHLUESSEL;ZI_BASISPREIS_BRUTTO;ZI_BASISPREIS_NETTO;"
     "ZI_BASISPREIS_UST"},
    {"references.csv", "references.csv", 20, None,
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;REF_TYP;REF_NAME;REF_DATUM;REF_Z_KASSE_ID;REF_Z_NR;"
     "REF_BON_ID"},
}};

// Compares bytes exactly, so "Lines.csv" returns nullptr; the pointer returned points into the
// static table.
const ExportFile* FindExportFile(std::string_view name) {
  for (const ExportFile& file : kExportFiles) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

}  // namespace kombiva
