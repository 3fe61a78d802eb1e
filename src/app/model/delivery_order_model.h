#pragma once

#include "model/customer_document_record.h"

// Print record of one delivery-order line.
using DeliveryOrderItem = CustomerDocumentLine;

// Print record of a delivery order, filled by the delivery order forms.
struct DeliveryOrder : CustomerDocumentRecord<DeliveryOrderItem> {};
