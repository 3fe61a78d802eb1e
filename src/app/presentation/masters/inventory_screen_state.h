#pragma once

#include "core/company_currency.h"
#include "data/company_file/sql.h"
#include "services/product_import.h"
#include "services/product_import_task.h"
#include "services/product_master_service.h"
#include "presentation/framework/user_report.h"
#include "presentation/masters/product_list_model.h"
#include "presentation/framework/leave_guard.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// State of the product master: the product list and its search, the product form, the company's tax
// and number settings, and the save of a new product and the update of an edited one.
class InventoryScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    enum Field { ProductName, ItemCode, HsnCode, Barcode, AlternateCode, BinLocation, SellingPrice, CostRate, StockQty, TaxPercent, FieldCount };

    explicit InventoryScreenState(QObject* parent = nullptr);

    // Loads units, products and the company settings, each on its own; a failure is reported with its reason.
    // Without the settings or the units nothing can be saved (loadFailed()) until a later read succeeds.
    void start();
    bool loadFailed() const { return _settingsFailed || _unitsFailed; }

    bool busy() const { return _busy; }
    bool taxEnabled() const { return _taxEnabled; }
    QString taxRegime() const { return _taxRegime; }
    // The HSN code is asked for, and required, under Indian GST: not in a UAE or Oman VAT company.
    bool asksHsnCode() const;
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    CompanyCurrency currency() const { return {_currencySymbol, _decimalPlaces, _currencyRead}; }
    const QStringList& unitCodes() const { return _unitCodes; }
    // The drop-down's entries: the active unit codes, and the selected unit when it is not among them
    // (a retired unit that the edited product still carries).
    QStringList unitChoices() const;
    QString selectedUnit() const { return _selectedUnit; }
    QString defaultUnit() const { return _defaultUnit; }
    void setSelectedUnit(const QString& unit);
    QString field(Field field) const { return _fields[field]; }
    void setField(Field field, const QString& text);
    // The message under a field after a refused save ("Required", …), or why an edited product's price or cost
    // shows blank (it could not be read); empty when none.
    QString fieldError(Field field) const;
    // "the typed details" when a field differs from the product loaded into the form (or the empty form), else empty
    // (see LeaveGuard::entries).
    QString unsavedEntries() const { return LeaveGuard::entries(0, _fields != _loadedFields); }
    std::optional<qint64> editingId() const { return _editingId; }
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    ProductListModel* products() { return &_products; }
    // The tax rate a new product starts with under the company's regime.
    double presetTaxRate() const;

    void _loadTaxConfiguration();
    void _loadUnits();
    void _refreshActiveInventoryRecords();
    void _handleLiveSearchFiltering();
    void _populateProductFieldsForEditing(const sql::Row& product);
    void _clearAndResetFormState();
    // Saves the form as a new product (with its opening stock); true when it was saved.
    bool _processSingleProductCreationRoutine();
    // Updates the edited product; true when it was updated.
    bool _processProductUpdateRoutine();
    // Writes the chosen product's item code (its barcode when it has none) into "Alternate Code".
    void linkAlternate(const CatalogueProduct& product);
    // Loads the product with this id into the form (read afresh from the database).
    void editProduct(qint64 id);
    // Imports a product file off the window's thread, with a connection of its own to the company file: reads and
    // checks every row, asks `confirm` with the result (the preview) and posts all rows in one transaction. Returns
    // at once, false when the screen is busy; `importProgress` tells the rows read and posted, `importEnded` the end.
    // Failures are reported, nothing written.
    bool _executeBulkProductImportRoutine(const QString& path, bool hasHeaderRow,
                                          const std::function<bool(const ProductImport::ValidatedImport&)>& confirm);
    // Stops the running import: reading ends, a posting rolls back; nothing is imported.
    void cancelImport();
    bool importing() const { return _import != nullptr; }

    // The clock used for posting dates and opening-stock numbers (tests set a fixed one).
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

signals:
    void formChanged();
    void unitsChanged();
    void busyChanged(bool busy);
    void failure(const QString& message);
    // Rows read (Reading) or products posted (Posting, of `total`) by the running import.
    void importProgress(ProductImportTask::Stage stage, qint64 rows, qint64 total);
    // The import is over: `imported` when its products were posted; false after a failure, a cancel or the preview's
    // abort.
    void importEnded(bool imported);

private:
    bool validate(bool creating);
    ProductDraft readDraft(bool creating) const;
    void setBusy(bool busy);
    QString presetTaxText() const;
    void reportFailure(const QString& message);
    // Refuses a save, with a report, while the settings or units are not read; true when refused.
    bool refuseWithoutSettings();
    void importChecked();
    void importPosted(qint64 products);
    void importFailed(const QString& message);
    void endImport(bool imported);

    bool _busy = false;
    bool _settingsFailed = false;
    bool _unitsFailed = false;
    bool _taxEnabled = false;
    QString _taxRegime = QStringLiteral("NONE");
    QStringList _unitCodes;
    QString _selectedUnit = QStringLiteral("PCS");
    // The unit a new product starts with: the company's default unit (is_default), else PCS, else the first one.
    QString _defaultUnit = QStringLiteral("PCS");
    QString _searchText;
    std::array<QString, FieldCount> _fields;
    std::array<QString, FieldCount> _loadedFields; // the fields as the form was filled or emptied
    // The edited product's price as stored (its field shows it whole); none when the stored price could not be read
    // (the field is blank and UPDATE waits for a typed price).
    std::optional<double> _loadedSellingPrice;
    std::optional<double> _loadedTaxPercent; // the edited product's stored tax rate; nothing when none can be read
    QMap<int, QString> _errors;
    std::optional<qint64> _editingId;
    QString _currencySymbol;
    int _decimalPlaces = 2;
    bool _currencyRead = false;
    ProductListModel _products;
    ProductImportTask* _import = nullptr; // the running import (a child of this state)
    std::function<bool(const ProductImport::ValidatedImport&)> _confirmImport;
    std::function<QDateTime()> _clock = [] { return QDateTime::currentDateTime(); };
};
