#pragma once

#include <QtGlobal>

// What the user is told about the drives, by the dialog and the command line
// alike; the command line passes them through Translated("DriveMessages", ...).
inline constexpr const char* kNoDriveMessage = QT_TRANSLATE_NOOP("DriveMessages", "您的系统中没有发现光驱，请检查");
inline constexpr const char* kNoDiscMessage =
    QT_TRANSLATE_NOOP("DriveMessages", "请把CD碟插入光驱，如果已经插入，请检查CD的完好性");
