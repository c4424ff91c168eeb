#pragma once

#include "desktop/Dialogs.h"

// The open dialog of "Add Files", which the two list-file loading buttons show as well: several files at
// once, all files, no file name preset.
FileDialogSetup addFilesDialogSetup();
