#pragma once

#include <QString>
#include <QStringList>

// The company's logo file: "company_logo" with the picked image's extension in the company's own folder
// "company/<company id>" of the application-support folder, named in company_profile.logo_path relative to it.
class CompanyLogo {
public:
    // The longest side of a stored logo in pixels: a larger image is scaled down to it when stored.
    static constexpr int maxSide = 1024;
    // The image types a logo may be, as lower-case extensions.
    static const QStringList& acceptedExtensions();
    // "company/<company id>/company_logo.<ext>".
    static QString relativePath(int companyId, const QString& extension);
    // Makes the picked image the open company's logo: the file is copied in before an older logo of the company
    // is removed, and logo_path is stored. Throws AppException (nothing changed) for a file that is not a PNG, JPG,
    // JPEG or BMP image, for a company without a profile, and when the copy fails. An image larger than maxSide on its
    // longer side is stored scaled down to it (aspect kept). Returns the stored path.
    static QString replace(int companyId, const QString& pickedFile);
};
