#pragma once

#include "storage/fast_ini_file.h"
#include "storage/int_of_text.h"

#include <string>

namespace velt {

// The folder of every file the program writes, ending with "/"; empty until set.
// Set once at start, before any other thread reads it.
const std::string& DataFolder();
void SetDataFolder(const std::string& folder);

// "$XDG_DATA_HOME/<folderName>/" (the base defaults to "~/.local/share"), the base made
// when missing as the XDG rules ask and the folder itself made one level deep, for this
// user alone (0700, tightened when an older version left it open). When the
// folder cannot be had, the executable's own folder. An empty name uses GetExeBaseName.
std::string GetDataFolder(const std::string& folderName);

// The executable's folder, ending with "/".
std::string GetExeFolder();
// The executable's file name without folder and extension.
std::string GetExeBaseName();
// DataFolder() + the executable's file name with the extension ".ini".
std::string GetSettingsFileName();

// Creates the settings store on DataFolder() + fileName (GetSettingsFileName when empty)
// and loads it; a store already open is closed first.
void OpenSettings(const std::string& fileName);
// Saves the settings store now; false with the errno in `error` when that failed.
bool SaveSettings(int& error);
// Destroys the settings store, which saves it when modified.
void CloseSettings();
// The settings store between OpenSettings and CloseSettings, else null. UI thread only.
TFastIniFile* SettingsIni();

} // namespace velt
