/*
 * Returns fixed product texts. The version is a compile-time macro that the build must define, or
 * compilation stops at the #error.
 */
#include "settings/version.h"

#ifndef QUIVEX_VERSION
#error "QUIVEX_VERSION comes from the project() version in CMake"
#endif

QString ProductVersion() { return QStringLiteral(QUIVEX_VERSION); }

QString ProductCopyright() { return QString::fromUtf8("Copyright \xC2\xA9 Quenmark"); }

QString MakerName() { return QStringLiteral("Quenmark"); }

QString SupportAddress() { return QStringLiteral("support@quenmark.example"); }
