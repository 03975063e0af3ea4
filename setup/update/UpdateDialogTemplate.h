#pragma once
// Template 101, the update dialog: laid out in dialog units, as resource templates are, and
// registered as the pixel table the dialog layer builds from, converted at the base units of the
// template's font.

#define IDD_KQUPDATE_DIALOG 101
#define IDC_OVERALL_BAR 1095
#define IDC_CURRENT_FILE 1097
#define IDC_FILE_PERCENT 1098
#define IDC_OVERALL_PERCENT 1099

// Registers the template once per process; later calls do nothing.
void RegisterUpdateDialogTemplate();
