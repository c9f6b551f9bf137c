#pragma once

#include <QFont>

// The dialogs' font at a point size: a CJK sans serif that Debian ships
// (fonts-wqy-microhei), so every Chinese text has its glyphs.
QFont DialogFont(double pointSize);
