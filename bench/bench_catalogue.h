#pragma once

#include "data/reads/product_catalogue.h"

// A catalogue of spare parts as the search and scan benchmarks use it: product i (from 0) has the item code
// "SKU-<i, six digits>" and the barcode "89<i, eleven digits>".
ProductCatalogue::Shared benchCatalogue(int products);
