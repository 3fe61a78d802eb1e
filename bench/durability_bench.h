#pragma once

#include <QString>

// --durability=<rounds>: posts invoices in a child process on a benchmark company, kills it (SIGKILL) at a random
// moment, reopens the file and checks that every invoice the child reported committed is there, that no invoice
// is partial and that the books are whole; prints "durability: ..." and returns the exit code (1 on a fault).
int runDurabilityRounds(int rounds);
// The child: posts invoices on <folder>'s company one transaction each, printing each number once committed.
int runPostingChild(const QString& folder);
