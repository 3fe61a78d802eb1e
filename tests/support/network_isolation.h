#pragma once

#include "services/service_endpoints.h"

// Every test program points the vendor's services at a closed port of this machine, so no test reaches out of it
// whatever addresses the build holds. Tests that talk to a server of their own restore this when they end.
inline void isolateFromVendorServices()
{
    const QUrl closed(QStringLiteral("http://127.0.0.1:1"));
    ServiceEndpoints::setNoUpdateServerOverride(false);
    ServiceEndpoints::setNoOwnerViewServerOverride(false);
    ServiceEndpoints::setUpdateServerOverride(closed);
    ServiceEndpoints::setOwnerViewServerOverride(closed);
    ServiceEndpoints::setTimeLimitOverride(0);
    ServiceEndpoints::setUpdateSigningKeyOverride(QByteArray());
}
