#pragma once

#include "signin/SessionTransport.h"

// The sign-in's reader of the client options file ("dataCLIENT.pbdata"), over the data-file format.
ClientDataFile readClientDataFile(const QString &path, const QString &passPhrase);
