#pragma once

#include <QString>

// The shortest decimal text that reads back to the same value, as a JSON number
// (non-finite values, which JSON cannot hold, are written as null).
QString jsonNumber(double value);
