#pragma once

#include <QIcon>

// The program's icon: a disc with a note, drawn at the usual icon sizes.
QIcon AppIcon();
