#pragma once
// The user's name and folders as the system names them.

#include <QString>

// The name the user logged on with; empty when the system does not say.
QString UserName();
// The user's documents folder; the home folder when there is none.
QString DocumentsFolder();
// The folder where this program keeps the user's settings files.
QString ApplicationDataFolder();
