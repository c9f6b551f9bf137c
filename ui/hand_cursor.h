#pragma once

#include <QCursor>

// The link label's cursor: a pointing hand whose hot spot is the tip of the
// finger.
QCursor HandCursor();
