#pragma once

#include "FuzzSupport.h"

#include "app/config/Secrets.h"

namespace fuzz {

// Fixed secrets of the fuzz runs only (the local cipher enciphers ids with them).
inline void useFuzzSecrets()
{
    Secrets secrets;
    secrets.storagePassPhrase = QStringLiteral("fuzz0pass1");
    secrets.cipherIV = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0");
    Secrets::setInstance(secrets);
}

} // namespace fuzz
