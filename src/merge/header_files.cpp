#include "merge/header_files.h"

#include "merge/line_file.h"

namespace kombiva {

const std::array<HeaderOnlyFile, 4> kHeaderOnlyFiles{{
    {"allocation_groups.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ABRECHNUNGSKREIS"},
    {"itemamounts.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;TYP;UST_SCHLUESSEL;PF_BRUTTO;PF_NETTO;PF_UST"},
    {"references.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;REF_TYP;REF_NAME;REF_DATUM;REF_Z_KASSE_ID;REF_Z_NR;"
     "REF_BON_ID"},
    {"subitems.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;ZI_ART_NR;ZI_GTIN;ZI_NAME;ZI_WARENGR_ID;ZI_WARENGR;"
     "ZI_MENGE;ZI_FAKTOR;ZI_EINHEIT;ZI_UST_SCHLUESSEL;ZI_BASISPREIS_BRUTTO;ZI_BASISPREIS_NETTO;"
     "ZI_BASISPREIS_UST"},
}};

void AddFile(const std::string& AddFileName, const WorkingPaths& paths) {
  LineFile exportFile;
  exportFile.OpenWrite(AddFileName);
  for (const HeaderOnlyFile& file : kHeaderOnlyFiles) {
    if (AddFileName == paths.result + std::string(file.name)) exportFile.WriteLine(file.headerLine);
  }
  exportFile.Close();
}

}  // namespace kombiva
