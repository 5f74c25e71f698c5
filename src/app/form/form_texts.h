#pragma once

#include "base/version.h"

namespace kombiva::form_texts {

// The window's German texts, UTF-8. A label's "\n" begins a new line.
inline constexpr char kCaption[] = "Norvelo Kombiva";

inline constexpr char kIntro[] =
    "Norvelo-Kassen exportieren die DSFinV-K-Daten als einzelne TGZ-Dateien, wobei jede Datei "
    "einem Z-Bericht entspricht. Für Steuerprüfungen über längere Zeiträume wird jedoch in der "
    "Regel eine einzige TAR-Datei erwartet, die sämtliche relevanten Daten enthält. \n"
    "Der Kombiva ermöglicht es, die von der Kasse erzeugten Einzeldateien zu einer solchen "
    "TAR-Gesamtdatei zusammenzuführen. \n"
    "Diese Datei kann anschließend direkt für die steuerliche Prüfung verwendet werden.";
inline constexpr char kStep1[] =
    "Schritt 1:\n"
    "Wählen Sie zunächst die TGZ-Dateien aus, die zusammengeführt werden sollen. Nutzen Sie die "
    "Tasten Shift und Strg zum Markieren mehrerer Dateien.\n"
    "  ";
inline constexpr char kStep2[] =
    "Schritt 2:\n"
    "Wählen Sie nun ein Verzeichnis aus und legen Sie einen Dateinamen fest, unter dem die "
    "zusammengeführte Gesamtdatei gespeichert werden soll.\n"
    "  ";
inline constexpr char kStep3[] =
    "Schritt 3:\n"
    "Starten Sie die Verarbeitung der Daten.\n"
    "Sie können die Verabeitung jederzeit abbrechen. In diesem Fall wird keine Gesamtdatei "
    "erzeugt.";

inline constexpr char kButtonOpen[] = "Dateien auswählen";
inline constexpr char kButtonSave[] = "Dateinamen festlegen";
inline constexpr char kButtonStart[] = "Verarbeitung starten";
inline constexpr char kButtonBreak[] = "Abbrechen";
inline constexpr char kButtonReport[] = "Prüfbericht öffnen";
// The button of an error box that shows the folder of the file it names.
inline constexpr char kShowFolder[] = "Ordner öffnen";
inline constexpr char kVersion[] = "Version " KOMBIVA_VERSION;

// The status line while the window checks the total file it wrote.
inline constexpr char kCheckingStatus[] = "Prüfe Gesamtdatei";

inline constexpr char kOpenTitle[] = "Wählen Sie die TGZ-Dateien aus, die zusammengeführt werden sollen";
inline constexpr char kSaveTitle[] = "Legen Sie den Dateinamen der zusammengeführten Gesamtdatei fest";

}  // namespace kombiva::form_texts
