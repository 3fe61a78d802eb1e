#pragma once

#include "data/documents_out/pdf_builder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// The frame of every financial report PDF: the company's letterhead and the report title at the top of every
// page, "Page n of m" at the foot of every page, and the signature block on the last page. Reads nothing from
// the database: the caller hands over the company profile (or an empty map).
class PdfReportLayout {
public:
    PdfReportLayout() = delete;

    // Lays the content blocks one after another over as many pages as they need (a table continues on the next
    // page) on the page format's size (A4 portrait by default); the margins are always the frame's own. Missing
    // profile values take their defaults. Throws AppException when a font cannot be loaded or the document
    // cannot be written.
    static QByteArray buildReport(const QList<pdf::BlockPtr>& content, const QVariantMap& company, const QString& title,
                                  const pdf::PageFormat& pageFormat = pdf::PageFormat::a4({}));

    // The frame's page header: the company's letterhead (name, address, phone, tax number) at the left, the title
    // and the date it was generated at the right, a rule under them. For reports laid out on pages of their own.
    static pdf::BlockPtr letterhead(const QVariantMap& company, const QString& title);

    // The frame's colours, shared by the report builders.
    static const QColor dark;      // #0F172A
    static const QColor slate;     // #475569
    static const QColor ruleGrey;  // #CBD5E1
    static const QColor blue;      // #2563EB
    static const QColor paleSlate; // #F1F5F9
    static const QColor paleBlue;  // #E3F2FD
};
