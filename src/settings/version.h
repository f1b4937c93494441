#pragma once
// The product's version and maker, as the About box, the splash and the
// "Translation..." message show them.

#include <QString>

QString ProductVersion();
QString ProductCopyright();
QString MakerName();
QString SupportAddress();
