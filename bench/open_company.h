#pragma once

#include <QString>

// --open=<file>: opens an existing company file through DatabaseHelper as the program does (upgrading an
// older one), prints "open: <ms> ms" and returns the exit code.
int openCompanyFileAndReport(const QString& file);
