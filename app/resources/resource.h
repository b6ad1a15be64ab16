// Resource ids of Quillbrook Tokenwerk, shared by the .rc scripts and the C++ sources.
// Plain #define lines only: windres and the C++ compiler both include this file.
// The numbers are fixed by the program's data exchange and window code; never renumber.
#ifndef TOKENWERK_RESOURCE_H
#define TOKENWERK_RESOURCE_H

#include "core/ProductName.h"

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// ---- Product -------------------------------------------------------------------------
// TOKENWERK_VERSION_MAJOR, _MINOR and _TEXT: the version project() names in CMakeLists.txt.
#include "app/resources/Version.h"
// Shown and opened by the About page's link (control 552).
#define TOKENWERK_WEB_ADDRESS "https://www.quillbrook.com/tokenwerk/"

// ---- Dialog 100: password generator page (group box "Password Generator") -----------
#define IDD_PASSWORD_GENERATOR 100
#define IDC_PASSGEN_GENERATE 1112            // "Generate Password(s)"
#define IDC_PASSGEN_GENERATE_AND_COPY 5      // "Generate and Copy"
#define IDC_PASSGEN_COPY 3                   // "Copy Password(s)"
#define IDC_PASSGEN_CLEAR 6                  // "Clear"
#define IDC_PASSGEN_EXCLUDE_PASSWORDS 1114   // "Exclude duplicate passwords"
#define IDC_PASSGEN_EXCLUDE_CHARACTERS 1113  // "Exclude duplicate characters"
#define IDC_PASSGEN_RESULT 1091              // result box, multi-line, read-only
#define IDC_PASSGEN_LENGTH 1092              // password length, digits only
#define IDC_PASSGEN_LENGTH_SPIN 1098         // up-down of 1092
#define IDC_PASSGEN_LENGTH_LABEL 1141        // "Password length"
#define IDC_PASSGEN_COUNT 1105               // number of passwords, digits only
#define IDC_PASSGEN_COUNT_SPIN 1106          // up-down of 1105
#define IDC_PASSGEN_STRENGTH 1150            // the strength of the rules, under the result box
// Presets, in a row below the group box.
#define IDC_PASSGEN_PRESET_LABEL 3001   // "Preset"
#define IDC_PASSGEN_PRESET 3002         // drop-down list: "Default" and the saved presets
#define IDC_PASSGEN_PRESET_SAVE 3003    // "Save as..."
#define IDC_PASSGEN_PRESET_DELETE 3004  // "Delete", disabled while "Default" is chosen
// Passwords of characters or passphrases of words: the choice below the presets; the word rules
// take the place of the length box (and of "Exclude duplicate characters") while words are chosen.
#define IDC_PASSGEN_KIND_CHARACTERS 3040     // radio "Characters"
#define IDC_PASSGEN_KIND_WORDS 3041          // radio "Words"
#define IDC_PASSGEN_WORDS_LABEL 3042         // "Number of words"
#define IDC_PASSGEN_WORDS 3043               // number of words, digits only
#define IDC_PASSGEN_WORDS_SPIN 3044          // up-down of 3043
#define IDC_PASSGEN_SEPARATOR_LABEL 3045     // "Separator"
#define IDC_PASSGEN_SEPARATOR 3046           // one character or none
#define IDC_PASSGEN_CAPITALIZE 3047          // "Capitalize words"
#define IDC_PASSGEN_ADD_DIGIT 3048           // "Add a digit"
#define IDC_PASSGEN_WORD_LIST_LABEL 3049     // "Word list"
#define IDC_PASSGEN_WORD_LIST 3050           // the list's name: the built-in one or the file's path
#define IDC_PASSGEN_WORD_LIST_CHOOSE 3051    // "Choose file..."
#define IDC_PASSGEN_WORD_LIST_BUILT_IN 3052  // "Built-in"
#define IDC_PASSGEN_KIND_LABEL 3053          // "Use", before the two radios

// ---- Dialog 3010: the name of a new preset ------------------------------------------
#define IDD_PRESET_NAME 3010
#define IDC_PRESET_NAME_EDIT 3011  // the name, 1..64 characters; "OK" is IDOK

// ---- Dialog 109: random number generator page (group box "Random Number Generator") -
#define IDD_NUMBER_GENERATOR 109
#define IDC_NUMGEN_GENERATE 1124           // "Generate Random Number(s)"
#define IDC_NUMGEN_GENERATE_AND_COPY 1126  // "Generate and Copy"
#define IDC_NUMGEN_COPY 1125               // "Copy"
#define IDC_NUMGEN_CLEAR 1138              // "Clear"
#define IDC_NUMGEN_RANGE_MODE 1132         // "Number range"
#define IDC_NUMGEN_LENGTH_MODE 1137        // "Number length"
#define IDC_NUMGEN_LOWER 1127              // lower limit, digits only
#define IDC_NUMGEN_LOWER_SPIN 1139         // up-down of 1127
#define IDC_NUMGEN_LOWER_LABEL 1134        // "Lower limit"
#define IDC_NUMGEN_UPPER 1128              // upper limit, digits only
#define IDC_NUMGEN_UPPER_SPIN 1140         // up-down of 1128
#define IDC_NUMGEN_UPPER_LABEL 1135        // "Upper limit"
#define IDC_NUMGEN_RANGE_DASH 1136         // "_" between the two limit boxes
#define IDC_NUMGEN_DIGITS 1092             // number of digits, digits only
#define IDC_NUMGEN_DIGITS_SPIN 1131        // up-down of 1092
#define IDC_NUMGEN_DIGITS_LABEL 1133       // "Number of digits"
#define IDC_NUMGEN_EXCLUDE_NUMBERS 1121    // "Exclude duplicate numbers"
#define IDC_NUMGEN_EXCLUDE_DIGITS 1122     // "Exclude duplicate digits"
#define IDC_NUMGEN_COUNT 1129              // number of values, digits only
#define IDC_NUMGEN_COUNT_SPIN 1130         // up-down of 1129
#define IDC_NUMGEN_RESULT 1123             // result box, multi-line, read-only

// ---- Dialog 110: generation progress, caption "Password/Number Generator" -----------
#define IDD_PROGRESS 110
#define IDC_PROGRESS_BAR 1139     // msctls_progress32
#define IDC_PROGRESS_CANCEL 1140  // "Cancel"

// ---- Dialog 140: "Enter password" --------------------------------------------------
#define IDD_ENTER_PASSWORD 140
#define IDC_ENTER_PASSWORD_EDIT 1055     // password edit; "Ok" is IDOK
#define IDC_ENTER_PASSWORD_PURPOSE 1056  // static: which password the dialog asks for

// ---- Dialog 107: Settings page ----------------------------------------------------
#define IDD_SETTINGS 107
#define IDC_SETTINGS_START_WITH_WINDOWS 694  // "Start with Windows"
#define IDC_SETTINGS_PROTECT 697             // "Protect QuillbrookTokenwerk with password"
#define IDC_SETTINGS_PROTECT_PASSWORD 698    // access password
#define IDC_SETTINGS_PROTECT_CONFIRM 699     // "(re-enter password)"
#define IDC_SETTINGS_HOTKEY_GENERATE 162     // "Generate and copy password"
#define IDC_SETTINGS_HOTKEY_FILL_FORM 163    // "Fill web form", hidden and disabled
#define IDC_SETTINGS_HOTKEY_FILL_SUBMIT 165  // "Fill and submit", hidden and disabled
#define IDC_SETTINGS_UNLOCK_NOTE 1096  // "To change or disable password you need to unlock Stored Passwords"
#define IDC_SETTINGS_UNLOCK 1094       // "Unlock"
#define IDC_SETTINGS_ENCRYPT 680       // "Stored Passwords Encryption (AES/Rijndael 256-bit key encryption)"
#define IDC_SETTINGS_ENCRYPT_PASSWORD 701  // "password"
#define IDC_SETTINGS_ENCRYPT_CONFIRM 702   // "confirmation"
#define IDC_SETTINGS_STRONG_KEY 703        // "Strong key (older versions cannot open the list)"
#define IDC_SETTINGS_APPLY 683             // "Apply"
#define IDC_SETTINGS_RESET 695             // "Reset"
// Below the described controls.
#define IDC_SETTINGS_CLIPBOARD_DELAY 3021  // drop-down list: "Off", "10 seconds" .. "120 seconds"
#define IDC_SETTINGS_HISTORY 3022          // "Keep the hot key's last ten passwords in memory"
#define IDC_SETTINGS_DONE_NOTE 1500        // says a finished Apply took effect; empty otherwise
// "OK" (IDOK) and "CANCEL" (IDCANCEL) are hidden and disabled on this page.

// ---- Dialog 70: Import/Export page ------------------------------------------------
#define IDD_IMPORT_EXPORT 70
#define IDC_IMPEXP_IMPORT 8         // "Import"
#define IDC_IMPEXP_EXPORT 9         // "Export"
#define IDC_IMPEXP_DONE_NOTE 1501   // says what the last finished import or export moved
#define IDC_IMPEXP_CLEAR_NOTE 1502  // the layouts, and that an export holds every password in the clear

// ---- Dialog 108: rules page (group boxes "Password Generator settings", "Characters Sets List")
#define IDD_RULES 108
#define IDC_RULES_LIST 1103    // SysListView32, report view, check boxes at run time
#define IDC_RULES_ADD 1100     // "Add" (default)
#define IDC_RULES_MODIFY 1101  // "Modify"
#define IDC_RULES_DELETE 1102  // "Delete"

// ---- Dialog 105: "Add/Modify Characters Set" ---------------------------------------
#define IDD_SET_EDITOR 105
#define IDC_SET_NAME_LABEL 1107     // "Set Name"
#define IDC_SET_NAME 1108           // set name
#define IDC_SET_MIN_LABEL 1110      // "Min number of set characters in password"
#define IDC_SET_MIN 1109            // minimum, digits only
#define IDC_SET_MIN_SPIN 1111       // up-down of 1109
#define IDC_SET_LIST 1172           // SysListView32, report view (group box "Characters Set")
#define IDC_SET_VIEW_SYMBOLIC 1174  // "Symbolic" (group box "View format")
#define IDC_SET_VIEW_ASCII 1173     // "ASCII"
#define IDC_SET_ADD 1176            // "Add"
#define IDC_SET_MODIFY 1177         // "Modify"
#define IDC_SET_DELETE 1095         // "Delete"
// "OK" is IDOK (the default button), "Cancel" is IDCANCEL.

// ---- Dialog 106: "Add/Modify Characters" -------------------------------------------
#define IDD_CHAR_EDITOR 106
#define IDC_CHAR_SINGLE 1192         // "Character"
#define IDC_CHAR_RANGE 1193          // "Characters range"
#define IDC_CHAR_FIRST 1183          // the character, or the first of the range
#define IDC_CHAR_SEPARATOR 1107      // "____", shown only for a range
#define IDC_CHAR_LAST 1188           // the last character of the range
#define IDC_CHAR_VIEW_SYMBOLIC 1186  // "Symbolic" (group box "View format")
#define IDC_CHAR_VIEW_ASCII 1185     // "ASCII"
// "OK" is IDOK (default), "Cancel" is IDCANCEL.

// ---- Dialog 99: stored passwords page ("Password Keeper") --------------------------
#define IDD_STORED_PASSWORDS 99
#define IDC_STORED_FRAME 143    // group box "Stored Passwords"
#define IDC_STORED_LIST 1102    // SysListView32, report view
#define IDC_STORED_ADD 1099     // "Add" (default)
#define IDC_STORED_MODIFY 1100  // "Modify"
#define IDC_STORED_DELETE 1101  // "Delete"
// Above the described controls: the filter box, its label and the count of the rows it shows.
#define IDC_STORED_FIND_LABEL 1601  // "Find"
#define IDC_STORED_FIND 1602        // the filter box, with a cue banner
#define IDC_STORED_FIND_COUNT 1603  // "12 of 480"

// ---- Dialog 142: "Add/Modify Password" ---------------------------------------------
#define IDD_RECORD_EDITOR 142
#define IDC_RECORD_NUMBER 1071         // "Number", digits only, disabled
#define IDC_RECORD_NAME_LOGIN 1069     // "Name/Login"
#define IDC_RECORD_PASSWORD 1061       // "Password", masked until "Show password" is ticked
#define IDC_RECORD_SHOW_PASSWORD 1062  // "Show password"
#define IDC_RECORD_GENERATE 6          // "Generate"
#define IDC_RECORD_URL 1064            // "Url"
#define IDC_RECORD_GO 7                // "Go"
// "OK" is IDOK (default), "Cancel" is IDCANCEL.

// ---- Dialogs 103 and 101: the program's own message box and Yes/No box -------------
#define IDD_MESSAGE_BOX 103   // caption "Warning" (always replaced); controls made at run time
#define IDD_ANSWER_BOX 101    // "Yes" is IDOK, "No" is IDCANCEL (default)
#define IDC_MESSAGE_TEXT 151  // rich edit text area, created at run time in both boxes

// ---- Dialog 135: Help page (hosts the HTML Help window; no controls) ---------------
#define IDD_HELP 135

// ---- Dialog 130: About page --------------------------------------------------------
#define IDD_ABOUT 130
#define IDC_ABOUT_NAME_VERSION 550  // "Quillbrook Tokenwerk Version 3.1 version"
#define IDC_ABOUT_VERSION 551       // "Version 3.1 version", hidden
#define IDC_ABOUT_LINK 552          // the web page address, opened on click

// ---- Menu 2: notification-area menu (its first submenu is the popup) ---------------
#define IDM_TRAY_MENU 2
#define IDM_OPEN_MAIN_WINDOW 306   // "Open Main Window"
#define IDM_LOCK_UNLOCK 64         // "Lock/Unlock"
#define IDM_GENERATE_AND_COPY 102  // "Generate and Copy" (also the hot key's command)
#define IDM_ABOUT 300              // "About"
#define IDM_HELP 301               // "Help"
#define IDM_EXIT 303               // "Exit"
// Items the program adds to the popup below "Generate and Copy": one per preset ("Default"
// first), and the "Recent passwords" submenu with one item per password and "Clear".
#define IDM_PRESET_FIRST 3100  // + the preset's position; "Default" is 3100
#define IDM_PRESET_LAST 3200
#define IDM_RECENT_FIRST 3300  // + the password's position, newest first
#define IDM_RECENT_LAST 3309
#define IDM_RECENT_CLEAR 3310

// ---- Commands of the main window that no menu resource carries ---------------------
#define IDM_TOOLBAR_TOOLS 2000  // toolbar "Tools"
#define IDM_TOOLBAR_HELP 2001   // toolbar "Help"
#define IDM_TOOLBAR_GAP 2002    // the two empty toolbar gaps
#define IDM_TOOLBAR_LOCK 2003   // toolbar "Lock"/"Unlock"
#define IDM_TOOLBAR_SAVE 2004   // toolbar "Save"
#define IDM_TOOLBAR_EXIT 2006   // toolbar "Exit"
#define IDM_IMPORT_DONE 299     // sent by the Import/Export page after an import
#define IDM_SHOW_CHECKED 307    // for the hook library: ask the access password, redraw the toolbar
#define IDM_REFRESH_TRAY 1998   // for the hook library: refresh the tray icon

// ---- Icons -------------------------------------------------------------------------
#define IDI_APP 200               // application icon, 16/32/48 pixels
#define IDI_TRAY 68               // tray icon, 16x16, 256 colours
#define IDI_TRAY_16_COLORS 203    // tray icon, 16x16, 16 colours (systems before NT 5.1)
#define IDI_MESSAGE_NOTICE 201    // red exclamation mark: every information box
#define IDI_MESSAGE_QUESTION 202  // red question mark: every Yes/No box

// ---- Bitmaps -----------------------------------------------------------------------
// Toolbar, 40x32, 24-bit, blue (0,0,255) transparent; image list order 96 24 31 93 31 26 25.
#define IDB_TOOLBAR_TOOLS 96
#define IDB_TOOLBAR_HELP 24
#define IDB_TOOLBAR_GAP 31
#define IDB_TOOLBAR_LOCK 93
#define IDB_TOOLBAR_SAVE 26
#define IDB_TOOLBAR_EXIT 25
// Tray menu pictures, 20x20, 24-bit, black transparent.
#define IDB_MENU_ABOUT 87
#define IDB_MENU_EXIT 88
#define IDB_MENU_HELP 89
#define IDB_MENU_OPEN 90
#define IDB_MENU_LOCK 92
#define IDB_MENU_GENERATE 104
// About page picture, 396x163, 24-bit, blue transparent.
#define IDB_ABOUT_PICTURE 105

#endif
