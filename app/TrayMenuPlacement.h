#pragma once
// Where the tray menu opens: off the task bar, towards the screen.
#include <windows.h>

// Moves the point off the task bar (found by its window class) and picks the menu alignment.
void GetTaskbarAlignment(POINT& point, DWORD& alignment);
// The same for a given task bar rectangle (all zero: no task bar).
void PlaceBesideTaskbar(const RECT& taskbar, POINT& point, DWORD& alignment);
