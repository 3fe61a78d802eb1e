#pragma once

#include "presentation/documents/document_cart_model.h"

class CommercialDeskState;

// The cart of a quotation or delivery-order desk: ITEM DESCRIPTION (with the line's tax rate below), QTY, PRICE,
// TOTAL (quantity × rate, before the document discount and tax) and the remove mark. The price shows as it is
// held, the total in the company's decimals.
class CommercialCartModel : public DocumentCartModel {
    Q_OBJECT
public:
    enum Column { itemColumn, qtyColumn, priceColumn, totalColumn, removeColumn, columnCount_ };
    explicit CommercialCartModel(const CommercialDeskState& state, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CommercialDeskState& _state;
};
