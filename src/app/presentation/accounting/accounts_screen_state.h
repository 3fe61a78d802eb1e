#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/framework/leave_guard.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// State of the chart of accounts: the finance heads (codes below 100000) by group with their running balances, and
// the form that creates a head under a parent header (an asset head with its opening balance) or renames one.
class AccountsScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit AccountsScreenState(QObject* parent = nullptr);

    // The parent headers a head can be created under, and the asset sub-types with the account type each gives.
    static const QStringList& parentHeaders();
    static const QStringList& assetSubTypes(); // "BANK ACCOUNT", "CASH ACCOUNT", "OTHER ASSETS"
    static QString accountTypeOfAssetSubType(const QString& subType);
    // The groups of the list in their order: ASSETS, CUSTOMERS, LIABILITIES, SUPPLIERS, EQUITY, INCOME, EXPENSES.
    static const QStringList& groupOrder();
    static QColor _getGroupHeaderBadge(const QString& group);
    static QColor _getIconColor(const QString& group);
    static char16_t _getIconForType(const QString& accountType);

    bool isLoading() const { return _isLoading; }
    const QList<QVariantMap>& heads() const { return _heads; }
    // The heads of a group (a head without a parent header counts as ASSETS), in the order read.
    QList<QVariantMap> headsOf(const QString& group) const;
    bool editing() const { return _editingCode.has_value(); }
    std::optional<int> editingCode() const { return _editingCode; }
    QString nameText() const { return _nameText; }
    QString openingText() const { return _openingText; }
    QString nameError() const { return _nameError; }
    // A new head's typed name or opening balance, or an edited head's name changed (see LeaveGuard::entries).
    QString unsavedEntries() const
    {
        const bool typed = _editingCode ? _nameText != _loadedName
                                        : !_nameText.trimmed().isEmpty() || !_openingText.trimmed().isEmpty();
        return LeaveGuard::entries(0, typed);
    }
    QString parentHeader() const { return _parentHeader; }
    QString accountType() const { return _accountType; }
    // The asset sub-type the account type stands for ("OTHER ASSETS" for any type but BANK and CASH).
    QString assetSubType() const;
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }

    // Reads the heads and the company's currency; a failed read is reported with its reason, ends the loading and
    // lists no head (false).
    bool _refreshAccounts();
    void setNameText(const QString& text);
    void setOpeningText(const QString& text);
    // The parent header chosen in the form: sets it and its account type (creating only).
    void setParentHeader(const QString& header);
    void setAssetSubType(const QString& subType);
    // The row's edit icon: the form renames that head.
    void startEdit(const QVariantMap& head);
    // CANCEL EDIT, and after each save: empty texts, creating again (parent header and type kept).
    void _clearFormSessionState();
    // CREATE ACCOUNT / UPDATE ACCOUNT. Returns whether anything was written.
    bool _saveAccountHead();

signals:
    void changed();       // the form
    void headsChanged();  // the list, the loading flag, the currency

private:
    bool _isLoading = true;
    QList<QVariantMap> _heads;
    std::optional<int> _editingCode;
    QString _nameText;
    QString _loadedName; // the edited head's name as stored
    QString _openingText;
    QString _nameError;
    QString _parentHeader = QStringLiteral("ASSETS");
    QString _accountType = QStringLiteral("BANK");
    QString _currencySymbol;
    int _decimalPlaces = 2;
};
