#pragma once
// What "quarrow" tells the window's program when it hands over to it.

// The environment variable that carries the folder of the "quarrow" the user started: the optional files
// beside the program and its data folders are looked for from there.
inline constexpr char kLauncherFolderVariable[] = "QUARROW_LAUNCHER_FOLDER";
