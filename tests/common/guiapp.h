#pragma once
// GUI test programs make their QApplication in main (guimain.cpp), so it ends
// before the program's static objects do.

#include <QApplication>

inline QApplication &GuiApp() { return *qApp; }
