#pragma once

struct BenchOptions;

// --decade: the five-year company (DecadeCompany) built through the postings, or the file given with --open; the
// open, the dashboard, every report, history window and search, and the backup measured on it, one summary line each.
// Returns the exit code (1 when the books or the backup's copy are not sound).
int runDecadeMeasurements(const BenchOptions& options);
