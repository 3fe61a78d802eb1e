#pragma once

#include <QDialog>
#include <QList>
#include <QVariantMap>

class QListWidget;
class ServiceDeliveryOrderScreenState;
class ServiceDocumentState;

// "Import Service Quotation": every service quotation, newest first. Only an unposted quotation of the order's
// customer can be picked; a posted one names what took it over, one of another customer says so. A pick that the
// state accepts closes the dialog; a refused one leaves it open.
class ServiceQuotationImportDialog : public QDialog {
    Q_OBJECT
public:
    ServiceQuotationImportDialog(ServiceDeliveryOrderScreenState& state, QList<QVariantMap> quotations, QWidget* parent);

    QListWidget* list() const { return _list; }
    // The text lines a row shows below its number; the total in the document's currency.
    static QStringList rowLines(const QVariantMap& quotation, bool sameCustomer, const ServiceDocumentState& document);

private:
    ServiceDeliveryOrderScreenState& _state;
    QList<QVariantMap> _quotations;
    QListWidget* _list;
};
